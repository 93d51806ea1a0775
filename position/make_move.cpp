// Playing a move on a position (the game loop's make-move; the search has its own) and playing a
// text of several moves on the game position.
#include "position/position.h"

namespace korvel {

namespace {

// Rights of the side whose rook stood on a corner that was just captured on.
void DropRightsOfCapturedCorner(std::uint8_t& rights, int to, int longCorner, int shortCorner) {
  if (rights == 0) return;
  if (to == longCorner) rights &= CastleShort;
  if (to == shortCorner) rights &= CastleLong;
}

// Rights of the side whose rook or king just moved.
void DropRightsOfMover(std::uint8_t& rights, std::uint8_t& kingSquare, PieceCode piece, int from,
                       int to, PieceCode rook, PieceCode king, int longCorner, int shortCorner) {
  if (piece == rook && rights != 0) {
    if (from == longCorner) rights &= CastleShort;
    if (from == shortCorner) rights &= CastleLong;
  }
  if (piece == king) {
    kingSquare = std::uint8_t(to);
    rights = 0;
  }
}

}  // namespace

// Trusts the move: only the finished kinds 0, 10, 30, 40 and 60 may be passed, since every other
// kind is played as castling.
void MakeMove(Move move, Position& position) {
  const int from = move.From;
  const int to = move.To;
  const int kind = move.Kind;
  PieceCode* board = position.Board;

  position.EpSquare = 0;
  if (kind == KindNone) return;
  // Moves come from the generators or from square texts, so both squares are playing squares;
  // anything else would write outside the board.
  if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) return;
  const PieceCode piece = board[from];

  if (IsWhitePiece(piece)) {
    if (kind == KindQuiet) {
      // A double step is only worth remembering when an enemy pawn could take it en passant.
      if (piece == WhitePawn && from < 40 && to > 50 &&
          (board[to - 1] == BlackPawn || board[to + 1] == BlackPawn)) {
        position.EpSquare = std::uint8_t(to);
      }
    } else if (kind == KindEnPassant) {
      board[to - 10] = Empty;
    } else if (kind == KindCapture) {
      DropRightsOfCapturedCorner(position.CastleBlack, to, 91, 98);
    } else if (to == 23) {
      board[24] = WhiteRook;
      board[21] = Empty;
    } else {
      board[26] = WhiteRook;
      board[28] = Empty;
    }
    DropRightsOfMover(position.CastleWhite, position.KingWhite, piece, from, to, WhiteRook,
                      WhiteKing, 21, 28);
  } else {
    if (kind == KindQuiet) {
      if (piece == BlackPawn && from > 80 && to < 70 &&
          (board[to - 1] == WhitePawn || board[to + 1] == WhitePawn)) {
        position.EpSquare = std::uint8_t(to);
      }
    } else if (kind == KindEnPassant) {
      board[to + 10] = Empty;
    } else if (kind == KindCapture) {
      DropRightsOfCapturedCorner(position.CastleWhite, to, 21, 28);
    } else if (to == 93) {
      board[94] = BlackRook;
      board[91] = Empty;
    } else {
      board[96] = BlackRook;
      board[98] = Empty;
    }
    DropRightsOfMover(position.CastleBlack, position.KingBlack, piece, from, to, BlackRook,
                      BlackKing, 91, 98);
  }

  board[to] = move.Promo != 0 ? move.Promo : piece;
  board[from] = Empty;
}

// Plays four-character moves one after another on a copy of the game position, which takes the
// result only if every move could be read. Kinds are guessed from the board; promotions always
// make a queen.
void ApplyMoveText(const ShortText& text, bool& error) {
  Position work = GamePosition;
  error = false;
  ShortText rest = NormaliseText(text);

  while (rest.size() > 3 && !error) {
    Move move = TextToMove(rest.substr(0, 4));
    rest.erase(0, 4);
    if (move.Kind == KindNone) {
      error = true;
      break;
    }
    if (work.Board[move.To] != Empty) move.Kind = KindCapture;

    const PieceCode piece = work.Board[move.From];
    if (piece == Empty) error = true;
    if ((piece == WhiteKing || piece == BlackKing) &&
        (move.From - move.To == 2 || move.To - move.From == 2)) {
      move.Kind = KindCastle;
    }
    if (piece == WhitePawn) {
      if (move.Kind == KindQuiet && FileOf[move.From] != FileOf[move.To]) {
        move.Kind = KindEnPassant;  // a diagonal step onto an empty square
      } else if (RankOf[move.To] == 8) {
        move.Promo = WhiteQueen;
      }
    }
    if (piece == BlackPawn) {
      if (move.Kind == KindQuiet && FileOf[move.From] != FileOf[move.To]) {
        move.Kind = KindEnPassant;
      } else if (RankOf[move.To] == 1) {
        move.Promo = BlackQueen;
      }
    }
    if (!error) MakeMove(move, work);
  }

  if (!error) GamePosition = work;
}

}  // namespace korvel
