// How real interfaces drive the engine, in process: force mode and "go", take-backs in the middle
// of a game, a change of sides, set-up positions, stop commands during a search, promotions and a
// game longer than the force-mode list. The engine must always play the side to move of the
// interface's game and answer with a move that is legal there; these tests check the exact game
// each flow leaves, and the pipe tests run each flow once through the real programs.
#include <cstring>

#include "tests/winboard/front_end_fixture.h"

namespace korvel {
namespace {

// The interface's own board: the real position (White's men white-coded), its side to move and
// the positions before, played with the position module's legal-move helpers. It knows nothing
// of the engine's orientation.
class InterfaceBoard {
 public:
  const Position& Board() const { return boards_.back(); }
  bool WhiteToMove() const { return whiteToMove_; }
  int Plies() const { return int(boards_.size()) - 1; }

  // The legal moves in protocol notation, lower case (e2e4, e7e8q), with the piece that moves.
  std::vector<std::pair<std::string, PieceCode>> LegalMoves() const {
    Move moves[PerftMoveListSize];
    const int count = whiteToMove_ ? CollectWhiteCodedByMirror(Board(), moves)
                                   : CollectOpponentMoves(Board(), moves);
    std::vector<std::pair<std::string, PieceCode>> legal;
    for (int i = 0; i < count; ++i) {
      Position after;
      if (PlayLegalMove(Board(), moves[i], whiteToMove_, after)) {
        legal.emplace_back(Text(moves[i]), Board().Board[moves[i].From]);
      }
    }
    return legal;
  }
  // A pawn move where there is one: the games then leave the start behind for good.
  std::string SomePawnMove() const {
    const auto legal = LegalMoves();
    for (const auto& [text, piece] : legal) {
      if (piece >= WhitePawn) return text;
    }
    return legal.empty() ? "" : legal.front().first;
  }
  // Plays the move (either case) when it is legal; false otherwise.
  bool Play(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    Move moves[PerftMoveListSize];
    const int count = whiteToMove_ ? CollectWhiteCodedByMirror(Board(), moves)
                                   : CollectOpponentMoves(Board(), moves);
    for (int i = 0; i < count; ++i) {
      Position after;
      if (Text(moves[i]) == text && PlayLegalMove(Board(), moves[i], whiteToMove_, after)) {
        boards_.push_back(after);
        whiteToMove_ = !whiteToMove_;
        return true;
      }
    }
    return false;
  }
  void TakeBack() {
    if (boards_.size() < 2) return;
    boards_.pop_back();
    whiteToMove_ = !whiteToMove_;
  }

 private:
  static std::string Text(Move move) {
    std::string text;
    for (int square : {int(move.From), int(move.To)}) {
      text += char('a' + square % 10 - 1);
      text += char('0' + square / 10 - 1);
    }
    if (move.Promo != 0) text += " ..nbrq"[move.Promo / 4];
    return text;
  }

  std::vector<Position> boards_{StartPosition};
  bool whiteToMove_ = true;
};

class FlowTest : public FrontEndTest {
 protected:
  // The game record as the interface's plies, in order; a missing move is left out.
  static std::vector<std::string> RecordedPlies() {
    std::vector<std::string> plies;
    for (int i = 1; i <= GameRecordCount && i <= GameRecordSize; ++i) {
      if (GameRecord[i].opponentMove != NoMove)
        plies.push_back(Recorded(GameRecord[i].opponentMove));
      if (GameRecord[i].engineMove != NoMove) plies.push_back(Recorded(GameRecord[i].engineMove));
    }
    return plies;
  }

  // A legal move of the interface in the game as it stands, in protocol notation; not the first
  // in the list, so that the games do not all look alike.
  static std::string SomeOpponentMove() {
    Move moves[PerftMoveListSize];
    const int count = CollectOpponentMoves(GamePosition, moves);
    std::vector<std::string> legal;
    for (int i = 0; i < count; ++i) {
      Position after;
      if (PlayLegalMove(GamePosition, moves[i], false, after)) legal.push_back(Recorded(moves[i]));
    }
    return legal.empty() ? "" : legal[legal.size() / 2];
  }

  // The game goes on: the interface plays a legal move, and the engine, on the same side, answers
  // it with one move that the record holds.
  static void ExpectOneMorePair() {
    const bool engineHasWhite = EngineHasWhite;
    const int pairs = GameRecordCount;
    const std::string move = SomeOpponentMove();
    ASSERT_FALSE(move.empty());
    std::vector<std::string> sent = Send({"usermove " + move});
    ASSERT_EQ(MoveLines(sent).size(), 1u) << move;
    EXPECT_EQ(EngineHasWhite, engineHasWhite);
    ASSERT_EQ(GameRecordCount, pairs + 1);
    EXPECT_EQ(Recorded(GameRecord[pairs + 1].opponentMove), move);
    EXPECT_EQ("move " + Recorded(GameRecord[pairs + 1].engineMove), MoveLines(sent)[0]);
  }
};

// "new, force, moves, go": the engine takes the side to move, replays its own moves in silence
// and answers the last move; the record holds the interface's game ply for ply, captures,
// castling and en passant included, whichever side made them. (The pipe tests' replays check the
// same flow end to end.)
TEST_F(FlowTest, NewForceMovesGoReplaysTheEnginesOwnMoveSilently) {
  std::vector<std::string> sent = Send({"new", "force", "usermove e2e4", "usermove e7e5", "go"});
  // The replayed e2e4 is not announced; only the answer to e7e5 is.
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  for (const std::string& line : sent) EXPECT_EQ(line.find("Illegal"), std::string::npos);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ(Recorded(GameRecord[1].engineMove), "e2e4");
  EXPECT_EQ(Recorded(GameRecord[2].opponentMove), "e7e5");
  EXPECT_EQ("move " + Recorded(GameRecord[2].engineMove), MoveLines(sent)[0]);
  EXPECT_FALSE(ForceMode);
  EXPECT_FALSE(OutputMuted);

  struct Case {
    std::vector<std::string> plies;
    const char* special;  // a replayed ply whose kind is checked
    std::int8_t kind;
  } cases[] = {
      // The engine is Black: the interface's first move is replayed as an opponent's move.
      {{"e2e4", "e7e5", "g1f3"}, "e2e4", KindQuiet},
      // A capture and a recapture, the engine's the last one.
      {{"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4"}, "c5d4", KindCapture},
      // The engine (White) castles; then the interface captures.
      {{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f6e4"}, "e1g1", KindCastle},
      // The interface (Black) castles.
      {{"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "d2d3", "e8g8", "c1g5", "d7d6"},
       "e8g8",
       KindCastle},
      // The engine (White) takes en passant.
      {{"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "a6a5"}, "e5d6", KindEnPassant},
  };
  for (const Case& c : cases) {
    const std::string game = c.plies.back() + " (" + std::to_string(c.plies.size()) + " plies)";
    Send({"new", "force"});
    for (const std::string& ply : c.plies) Send({"usermove " + ply});
    sent = Send({"go"});
    for (const std::string& line : sent) EXPECT_EQ(line.find("Illegal"), std::string::npos);
    ASSERT_EQ(MoveLines(sent).size(), 1u) << game;
    EXPECT_EQ(EngineHasWhite, c.plies.size() % 2 == 0) << game;
    std::vector<std::string> expected = c.plies;
    expected.push_back(MoveLines(sent)[0].substr(5));
    EXPECT_EQ(RecordedPlies(), expected) << game;
    for (int i = 1; i <= GameRecordCount; ++i) {
      for (Move move : {GameRecord[i].opponentMove, GameRecord[i].engineMove}) {
        if (move != NoMove && Recorded(move) == c.special) {
          EXPECT_EQ(move.Kind, c.kind) << game;
        }
      }
    }
    ExpectOneMorePair();
  }
}

TEST_F(FlowTest, ForceUndoGoInTheMiddleOfAGamePlaysTheSideToMove) {
  std::vector<std::string> sent = Send({"usermove e2e4"});
  ASSERT_EQ(GameRecordCount, 1);
  sent = Send({"force", "undo", "undo", "go"});
  // Both plies are gone: White is to move in the start position, and the engine takes White.
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_EQ("move " + Recorded(GameRecord[1].engineMove), MoveLines(sent)[0]);

  // One ply back only: the engine keeps White and plays its first move again.
  sent = Send({"force", "undo", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_EQ(GameRecordCount, 1);
}

// "go" after the engine's move, without "force": the engine changes sides in the same game,
// plans on the clock reported just before, and keeps its new side for the next move.
TEST_F(FlowTest, GoWithoutForceChangesSides) {
  Send({"usermove d2d4"});
  ASSERT_EQ(GameRecordCount, 1);
  const std::string reply = Recorded(GameRecord[1].engineMove);
  // White is to move again; "go" makes the engine White in the same game.
  std::vector<std::string> sent = Send({"time 100", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 2);
  EXPECT_EQ(Recorded(GameRecord[1].engineMove), "d2d4");
  EXPECT_EQ(Recorded(GameRecord[2].opponentMove), reply);
  // One second less the lag was left at "go", not the new game's clock.
  EXPECT_LT(double(TimeLeft * 86400.0L), 0.71);
  ExpectOneMorePair();
}

TEST_F(FlowTest, TheTimeReportBeforeGoIsTheTimeThePlanUses) {
  Send({"new", "level 0 5 0", "force", "time 500", "go"});
  ASSERT_EQ(GameRecordCount, 1);
  // 4.7 seconds were left at "go" (the report less the lag); the new game's 5 minutes are not.
  EXPECT_LT(double(TimeLeft * 86400.0L), 4.71);
  EXPECT_LT(double(TargetTime * 86400.0L), 0.2);
}

// A set-up position with either side to move, in the three ways interfaces start from it: "go"
// (the engine is the side to move), a move without "go" (the engine is the other side), and
// "force, setboard, move, go". The game then goes on with the engine on that side.
TEST_F(FlowTest, SetboardThenGoAMoveOrForceMoveGo) {
  enum class Flow { Go, Move, ForceMoveGo };
  struct Case {
    const char* fen;
    const char* move;  // the side to move's move, where the flow has one
  } positions[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "f1b5"},
      {"rnbqkbnr/pppp1ppp/8/4p3/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2", "e5d4"},
  };
  for (const Case& c : positions) {
    const bool whiteToMove = std::strstr(c.fen, " w ") != nullptr;
    for (Flow flow : {Flow::Go, Flow::Move, Flow::ForceMoveGo}) {
      const std::string name = std::string(c.move) + ", flow " + std::to_string(int(flow));
      Send({"new"});
      if (flow == Flow::ForceMoveGo) Send({"force"});
      std::vector<std::string> sent = Send({std::string("setboard ") + c.fen});
      EXPECT_TRUE(sent.empty()) << name;
      if (flow != Flow::Go) sent = Send({std::string("usermove ") + c.move});
      if (flow == Flow::ForceMoveGo) {
        EXPECT_TRUE(sent.empty()) << name;
      }
      if (flow != Flow::Move) sent = Send({"go"});
      ASSERT_EQ(MoveLines(sent).size(), 1u) << name;
      EXPECT_EQ(EngineHasWhite, flow == Flow::Go ? whiteToMove : !whiteToMove) << name;
      ASSERT_EQ(GameRecordCount, 1) << name;
      if (flow == Flow::Go) {
        EXPECT_EQ(GameRecord[1].opponentMove, NoMove) << name;
      } else {
        EXPECT_EQ(Recorded(GameRecord[1].opponentMove), c.move) << name;
      }
      EXPECT_EQ("move " + Recorded(GameRecord[1].engineMove), MoveLines(sent)[0]) << name;
      ExpectOneMorePair();
    }
  }
}

TEST_F(FlowTest, SetboardInForceModeThenMovesAndGo) {
  // A match from a set-up position: the engine not to move gets the opponent's move, then "go".
  std::vector<std::string> sent =
      Send({"new", "force", "setboard r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R b KQkq - 4 9",
            "usermove e8g8", "time 1000", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "e8g8");
  EXPECT_EQ(GameRecord[1].opponentMove.Kind, KindCastle);

  // Later, the interface takes one move back and the engine switches to Black: the game goes
  // back to the set-up position with Black to move.
  sent = Send({"force", "undo", "undo", "go"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
}

TEST_F(FlowTest, TheSetUpMoveNumberCountsTowardsTheTimeControl) {
  // Engine moves already made at the set-up position, for each side the engine ends up with.
  struct Case {
    const char* fen;
    bool opponentMovesFirst;  // a move arrives before "go": the engine takes the other side
    int engineMoves;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", false, 29},  // engine White, White to move
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", true, 29},   // engine Black, White moves first
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 30", false, 29},  // engine Black, Black to move
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 30", true, 30},   // engine White: its 30th move is made
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0", false, 0},      // no move number: move 1
  };
  for (const Case& c : cases) {
    Send({"setboard " + std::string(c.fen)});
    if (c.opponentMovesFirst) {
      SwitchSidesBeforeOpponentMove();
    }
    EXPECT_EQ(EngineMoveCount, c.engineMoves) << c.fen << " " << c.opponentMovesFirst;
  }
  // With 40 moves a control, move 30 leaves 11 moves to share the clock, not 40.
  Send({"level 40 5 0", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 30", "time 6000"});
  PlanMoveTime();
  EXPECT_NEAR(double(TargetTime * 86400.0L), 59.7 / 13, 0.01);
}

// A stop command arrives while the engine thinks: no move may be sent, the line waits for the
// main loop, and what the main loop then does with it leaves the game the interface means. (The
// search's side of it is tabled by the game loop's and the poll's tests.)
TEST_F(FlowTest, StopCommandsDuringTheEnginesSearchAreActedOnAfterIt) {
  struct Case {
    const char* start;               // what sets the engine thinking
    const char* stop;                // the line that arrives during the search
    std::vector<std::string> after;  // the interface's next lines
    bool moveSent;
    bool engineHasWhite;
    int pairs;
    const char* lastOpponentMove;  // of the last pair ("" for none)
  } cases[] = {
      // The interface's move stays in the game; "go" has the engine answer it as Black.
      {"usermove e2e4", "force", {"go"}, true, false, 1, "e2e4"},
      // The move is taken back; the engine keeps Black.
      {"usermove e2e4", "remove", {"usermove d2d4"}, true, false, 1, "d2d4"},
      // A new search of the same move: one move, Black's.
      {"usermove e2e4", "go", {}, true, false, 1, "e2e4"},
      // A new game: the engine is Black and waits.
      {"usermove e2e4", "result 1-0", {}, false, false, 0, ""},
      {"usermove e2e4", "new", {}, false, false, 0, ""},
      // The engine's own first move is stopped; the interface's moves and "go" decide the game.
      {"go", "force", {"usermove e2e4", "usermove e7e5", "go"}, true, true, 2, "e7e5"},
      {"go", "result 1-0", {"usermove e2e4"}, true, false, 1, "e2e4"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.start) + ", then " + c.stop;
    Send({"new"});
    MaxHorizon = 9;
    WriteInput(std::string(c.stop) + "\n");
    std::vector<std::string> sent = Send({"level 0 5 0", c.start});
    EXPECT_TRUE(MoveLines(sent).empty()) << name;
    ASSERT_EQ(InputLine, c.stop) << name;
    const ShortText waiting = InputLine;
    InputLine.clear();
    MaxHorizon = 4;
    sent = Send({waiting});
    for (const std::string& line : c.after) {
      const std::vector<std::string> more = Send({line});
      sent.insert(sent.end(), more.begin(), more.end());
    }
    ASSERT_EQ(MoveLines(sent).size(), c.moveSent ? 1u : 0u) << name;
    EXPECT_EQ(EngineHasWhite, c.engineHasWhite) << name;
    ASSERT_EQ(GameRecordCount, c.pairs) << name;
    if (c.pairs == 0) continue;
    const GameRecordEntry& last = GameRecord[c.pairs];
    EXPECT_EQ(Recorded(last.opponentMove), c.lastOpponentMove) << name;
    EXPECT_EQ("move " + Recorded(last.engineMove), MoveLines(sent)[0]) << name;
  }
}

TEST_F(FlowTest, MovesAndGoReproduceTheInterfacesPosition) {
  Send({"new", "force", "e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3",
        "a7a6", "go"});
  // Ten plies: White to move; the engine has White and has answered ...a6.
  EXPECT_TRUE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 6);
  Send({"force", "undo"});
  ASSERT_EQ(ForceCount, 10);
  Send({"undo", "go"});
  // Back to the position after 5.Nc3, Black to move: the engine now has Black.
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 5);
  EXPECT_EQ(Recorded(GameRecord[5].opponentMove), "b1c3");
}

// Moves collected after a take-back further than the real board keeps cannot be judged as they
// come: the replay of "go" refuses an illegal one, reports it, and the engine plays the side to
// move of the game before it (here the start position after the knights' shuffle).
TEST_F(FlowTest, AReplayThatTheGameRefusesIsReported) {
  MaxHorizon = 3;
  Send({"new", "force"});
  const char* cycle[] = {"usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8"};
  for (int ply = 0; ply < ForceMovesSize + 400; ++ply) HandleProtocolLine(cycle[ply % 4]);
  for (int ply = 0; ply < 404; ++ply) HandleProtocolLine("undo");
  ASSERT_EQ(ForcePlies, ForceMovesSize - 4);
  std::vector<std::string> sent = Send({"usermove e2e5", "usermove e7e6", "go"});
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "tellusererror Illegal move: E2E5");
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_TRUE(SamePosition(GameStartPosition, StartPosition));
  EXPECT_FALSE(OutputMuted);
  EXPECT_FALSE(ForceMode);
}

// The engine's clock for its move starts at "go": the replay is part of the move's time, and the
// clock the interface reported before "go" is what the move is planned on and charged to.
TEST_F(FlowTest, TheMoveHandedOverCountsFromGo) {
  Send({"new", "level 0 5 0", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4",
        "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "time 6000"});
  const long double reported = TimeLeft;
  const long double beforeGo = TimeOfDay();
  Caught([] { ReplayForceMoves(); });
  const long double afterReplay = TimeOfDay();
  const long double clockStart = ClockStart;
  EXPECT_TRUE(ClockAlreadyStarted);
  EXPECT_GE(ElapsedBetween(beforeGo, clockStart), 0);
  EXPECT_EQ(TimeLeft, reported);
  EXPECT_EQ(CommandLine, "B7B5");  // the last move, which the main loop dispatches
  Caught([] { Dispatch(); });
  EXPECT_FALSE(ClockAlreadyStarted);
  ASSERT_EQ(GameRecordCount, 7);
  EXPECT_GE(GameRecord[7].thinkTime, double(ElapsedBetween(clockStart, afterReplay)));
  EXPECT_NEAR(double(TimeLeft), double(reported) - GameRecord[7].thinkTime, 1e-12);
}

// The protocol's English promotion letters are read through the front end, and the engine's own
// promotions are announced in English capitals in real coordinates, for either side. (The
// dispatcher's Dutch letters have the game loop's test.)
TEST_F(FlowTest, PromotionsAreReadAndAnnouncedWithEnglishLetters) {
  // The opponent (White) promotes to a knight; the engine must answer in the new position.
  Send({"setboard 7k/1P6/8/8/8/8/8/K7 w - - 0 1", "usermove b7b8n"});
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove.Promo, BlackKnight);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "b7b8N");

  // The engine mates by promoting, as White after "go" and as Black after the opponent's own
  // promotion.
  struct Case {
    const char* fen;
    const char* line;
    const char* move;
  } cases[] = {
      {"k7/2P5/1K6/8/8/8/8/8 w - - 0 1", "go", "move c7c8Q"},
      {"8/7P/8/8/8/1k6/3p4/K7 w - - 0 1", "usermove h7h8q", "move d2d1Q"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> sent = Send({"new", std::string("setboard ") + c.fen, c.line});
    ASSERT_EQ(MoveLines(sent).size(), 1u) << c.fen;
    EXPECT_EQ(MoveLines(sent)[0], c.move);
  }
}

// More moves than the force-mode list holds: the list drops the moves beyond it, but the real
// board kept beside it plays them all, and "go" starts the engine's game from that board as from a
// set-up position. The knights' shuffle is back at the start position there, White to move: the
// engine takes White, answers from that position, and the game goes on; a new game then starts
// clean. (A pipe test sends such a game through a real pipe; games that end elsewhere are tabled
// below.)
TEST_F(FlowTest, GoAfterMoreMovesThanTheForceListHolds) {
  MaxHorizon = 3;
  Send({"new", "force"});
  const char* cycle[] = {"usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8"};
  for (int ply = 0; ply < ForceMovesSize + 200; ++ply) HandleProtocolLine(cycle[ply % 4]);
  ASSERT_EQ(ForceCount, ForceMovesSize);
  ASSERT_EQ(ForcePlies, ForceMovesSize + 200);
  std::vector<std::string> sent = Send({"go"});
  for (const std::string& line : sent) EXPECT_EQ(line.find("Illegal"), std::string::npos);
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_TRUE(EngineHasWhite);
  EXPECT_FALSE(ForceMode);
  EXPECT_FALSE(OutputMuted);
  // The game began at the shuffle's last position, with the engine to move: move 1101, and the
  // half-move clock at its FEN limit.
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(GameRecord[1].opponentMove, NoMove);
  EXPECT_TRUE(GameBeganFromSetUp());
  EXPECT_EQ(LastSetUp.MoveNumber, 1101);
  EXPECT_EQ(LastSetUp.HalfMoveClock, 100);
  // The reply is a move of the start position, and the game is that position after it.
  Move moves[PerftMoveListSize];
  const int count = CollectWhiteCodedByMirror(StartPosition, moves);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    Position after;
    if (!PlayLegalMove(StartPosition, moves[i], true, after)) continue;
    if ("move " + Recorded(moves[i]) != MoveLines(sent)[0]) continue;
    found = true;
    EXPECT_TRUE(SamePosition(after, GamePosition));
  }
  EXPECT_TRUE(found) << MoveLines(sent)[0];
  ExpectOneMorePair();

  sent = Send({"new", "usermove d2d4"});
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_FALSE(EngineHasWhite);
  ASSERT_EQ(GameRecordCount, 1);
  EXPECT_EQ(Recorded(GameRecord[1].opponentMove), "d2d4");
}

// Games longer than the game record or the force-mode list holds, which end far from the start:
// 1.e4 e5, then the knights' shuffle, then the lines of the case. The replay could rebuild only
// the plies the list or the record holds; the engine must play the interface's position all the
// same: take its side to move, answer with a move legal there, and go on with the game.
TEST_F(FlowTest, GoInAGameLongerThanTheListOrTheRecordPlaysTheInterfacesPosition) {
  struct Case {
    const char* name;
    int shuffle;                     // plies of the shuffle after 1.e4 e5, all in force mode
    std::vector<std::string> lines;  // then these; "*" is a pawn move of the side to move
    const char* refused;             // the collected move reported as illegal, if any
  } cases[] = {
      // 2000 plies fit and are replayed; the engine's answer makes pair 1001, past the record.
      // Then "go" outside force mode: the engine changes sides in that game.
      {"go after the record", 1998, {"go", "go"}, nullptr},
      // "force" in that game, two more moves, "go".
      {"force after the record", 1998, {"go", "force", "*", "*", "go"}, nullptr},
      // Moves past the list: a white pawn takes the place a black one left, Black to move.
      {"moves past the list", 1998, {"d2d4", "e5d4", "e4e5", "go"}, nullptr},
      // Past the list, the board's kept positions wrapped; a take-back, then a capture.
      {"take-back past the list",
       2198,
       {"d2d4", "e5d4", "e4e5", "remove", "d7d5", "e4d5", "go"},
       nullptr},
      // An illegal move past the list: refused at once, and the engine plays the position
      // before it.
      {"illegal move past the list", 1998, {"d2d4", "e5d4", "e4e6", "go"}, "E4E6"},
  };
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (const Case& c : cases) {
    MaxHorizon = 3;
    InterfaceBoard game;
    Send({"new", "force"});
    std::vector<std::string> plies = {"e2e4", "e7e5"};
    for (int ply = 0; ply < c.shuffle; ++ply) plies.push_back(cycle[ply % 4]);
    for (const std::string& ply : plies) {
      ASSERT_TRUE(game.Play(ply)) << c.name << " " << ply;
      HandleProtocolLine("usermove " + ply);
    }
    std::vector<std::string> sent;
    for (const std::string& line : c.lines) {
      std::string text = line == "*" ? game.SomePawnMove() : line;
      if (text == "remove") {
        game.TakeBack();
        game.TakeBack();
      } else if (text != "go" && text != "force") {
        if (c.refused == nullptr || line != c.lines[c.lines.size() - 2]) {
          ASSERT_TRUE(game.Play(text)) << c.name << " " << text;
        }
        text = "usermove " + text;
      }
      sent = Send({text});
      if (c.refused != nullptr && line == c.lines[c.lines.size() - 2]) {
        EXPECT_EQ(sent, std::vector<std::string>{std::string("Illegal move: ") + c.refused});
      }
      // Every move the engine sends is played on the interface's board.
      for (const std::string& move : MoveLines(sent)) {
        ASSERT_TRUE(game.Play(move.substr(5))) << c.name << ": illegal " << move;
      }
    }
    // The last "go": one move, in the interface's position with its side to move.
    ASSERT_EQ(MoveLines(sent).size(), 1u) << c.name;
    for (const std::string& line : sent) EXPECT_EQ(line.rfind("tell", 0), std::string::npos);
    EXPECT_EQ(EngineHasWhite, !game.WhiteToMove()) << c.name;
    const Position real = EngineHasWhite ? GamePosition : MirrorPosition(GamePosition);
    EXPECT_TRUE(SamePosition(real, game.Board())) << c.name;
    // The game began there as a set-up position at the game's move number: the engine has made
    // as many moves as its side has (White the odd plies, Black the even ones).
    ASSERT_EQ(GameRecordCount, 1) << c.name;
    EXPECT_TRUE(GameBeganFromSetUp()) << c.name;
    EXPECT_EQ(EngineMoveCount, (game.Plies() + (EngineHasWhite ? 1 : 0)) / 2) << c.name;
    EXPECT_FALSE(ForceMode);
    ExpectOneMorePair();
  }
}

// Taken back further than the board beside the list keeps, in a game the list cannot hold: the
// position is not known any more. The interface is told, and the engine still moves.
TEST_F(FlowTest, ATakeBackTooFarInALongGameIsReported) {
  MaxHorizon = 3;
  Send({"new", "force"});
  const char* cycle[] = {"usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8"};
  for (int ply = 0; ply < ForceMovesSize + 400; ++ply) HandleProtocolLine(cycle[ply % 4]);
  for (int ply = 0; ply < 300; ++ply) HandleProtocolLine("undo");
  EXPECT_EQ(ForcePlies, ForceMovesSize + 100);
  std::vector<std::string> sent = Send({"go"});
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "tellusererror Cannot rebuild a game this long");
  EXPECT_EQ(MoveLines(sent).size(), 1u);

  // Taken back into the list, the game fits again and is replayed as any other.
  Send({"new", "force"});
  for (int ply = 0; ply < ForceMovesSize + 400; ++ply) HandleProtocolLine(cycle[ply % 4]);
  for (int ply = 0; ply < 402; ++ply) HandleProtocolLine("undo");
  EXPECT_EQ(ForceCount, ForceMovesSize - 2);
  EXPECT_EQ(ForcePlies, ForceMovesSize - 2);
  sent = Send({"go"});
  for (const std::string& line : sent) EXPECT_EQ(line.rfind("tell", 0), std::string::npos);
  ASSERT_EQ(MoveLines(sent).size(), 1u);
  EXPECT_EQ(GameRecordCount, GameRecordSize);
  EXPECT_FALSE(GameBeganFromSetUp());
}

}  // namespace
}  // namespace korvel
