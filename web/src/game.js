// The game on the page: its start position and moves under chess.js's rules, the end of the game
// and why, the game record as PGN, and the engine's thinking written for a person (the score
// from White's side, the line in SAN).
import {Chess, DEFAULT_POSITION, validateFen} from "../vendor/chess.js/chess.js";

export const StartPosition = DEFAULT_POSITION;

// A FEN as a person may type it: the move counters may be left out.
export function normaliseFen(text) {
  const fields = text.trim().split(/\s+/);
  if (fields.length === 4) fields.push("0", "1");
  if (fields.length === 5) fields.push("1");
  return fields.join(" ");
}

// null when the FEN is a position chess.js can play from, else the reason it is not.
export function fenProblem(fen) {
  const check = validateFen(fen);
  return check.ok ? null : check.error.replace(/^Invalid FEN: /, "");
}

export class Game {
  constructor(fen = StartPosition) {
    this.reset(fen);
  }

  reset(fen = StartPosition) {
    this.startFen = fen;
    this.chess = new Chess(fen);
  }

  get fen() {
    return this.chess.fen();
  }

  get turn() {
    return this.chess.turn();
  }

  get plyCount() {
    return this.chess.history().length;
  }

  // The moves since the start in UCI notation (e2e4, e7e8q), as "position … moves" takes them.
  uciMoves() {
    return this.chess.history({verbose: true}).map((move) => move.lan);
  }

  lastMove() {
    const moves = this.chess.history({verbose: true});
    return moves.length > 0 ? moves[moves.length - 1] : null;
  }

  legalMovesFrom(square) {
    return this.chess.moves({square, verbose: true});
  }

  colorOn(square) {
    const piece = this.chess.get(square);
    return piece ? piece.color : null;
  }

  // True when a move from one square to the other is a promotion, which needs a piece chosen.
  isPromotion(from, to) {
    return this.legalMovesFrom(from).some((move) => move.to === to && move.promotion);
  }

  // Plays the move if it is legal; the move (chess.js's record of it), else null.
  play({from, to, promotion}) {
    try {
      return this.chess.move({from, to, promotion});
    } catch {
      return null;
    }
  }

  playUci(text) {
    if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(text || "")) return null;
    return this.play({from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]});
  }

  undo() {
    return this.chess.undo();
  }

  // How the game has ended, {result, reason}, or null while it goes on.
  ending() {
    const chess = this.chess;
    if (chess.isCheckmate()) {
      const whiteWon = chess.turn() === "b";
      return {result: whiteWon ? "1-0" : "0-1",
        reason: `Checkmate: ${whiteWon ? "White" : "Black"} wins.`};
    }
    if (chess.isStalemate()) return {result: "1/2-1/2", reason: "Draw by stalemate."};
    if (chess.isInsufficientMaterial()) {
      return {result: "1/2-1/2", reason: "Draw: neither side has the material to mate."};
    }
    if (chess.isThreefoldRepetition()) {
      return {result: "1/2-1/2", reason: "Draw by threefold repetition."};
    }
    if (chess.isDrawByFiftyMoves()) return {result: "1/2-1/2", reason: "Draw by the fifty-move rule."};
    return null;
  }

  // The game as PGN with the given tag pairs (White, Black, …); the result when it has ended.
  pgn(tags) {
    for (const [name, value] of Object.entries(tags)) this.chess.setHeader(name, value);
    const ending = this.ending();
    this.chess.setHeader("Result", ending ? ending.result : "*");
    return this.chess.pgn({maxWidth: 80});
  }

  // The moves with their numbers, "1. e4 e5 2. Nf3", for the move list.
  moveListText() {
    return sanLine(this.startFen, this.uciMoves()).text;
  }
}

// The line of UCI moves from the position as numbered SAN, and how many moves it shows: it stops
// at a move that is not legal there.
export function sanLine(fen, uciMoves) {
  const chess = new Chess(fen);
  const parts = [];
  for (const text of uciMoves) {
    const white = chess.turn() === "w";
    const number = chess.moveNumber();
    let move;
    try {
      move = chess.move({from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]});
    } catch {
      break;
    }
    if (white) parts.push(`${number}. ${move.san}`);
    else parts.push(parts.length === 0 ? `${number}... ${move.san}` : move.san);
  }
  return {text: parts.join(" "), count: parts.length};
}

// The score of a search from White's side: UCI gives it from the side to move's.
export function scoreText(score, sideToMove) {
  const sign = sideToMove === "w" ? 1 : -1;
  let bound = "";
  if (score.bound) {
    const lower = (score.bound === "lowerbound") === (sign === 1);
    bound = lower ? "≥" : "≤";
  }
  if (score.kind === "mate") {
    const moves = score.value * sign;
    return `${bound}${moves >= 0 ? "#" : "#-"}${Math.abs(moves)}`;
  }
  const pawns = (score.value * sign) / 100;
  return `${bound}${pawns > 0 ? "+" : ""}${pawns.toFixed(2)}`;
}
