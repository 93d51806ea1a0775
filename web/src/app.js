// The page: a person plays the engine or analyses with it. One driver (drive) runs the engine's
// searches one after another; every change a person makes bumps page.token, stops the running
// search and wakes the driver, which then decides afresh what the engine should do.
import {Chessboard, COLOR, INPUT_EVENT_TYPE} from "../vendor/cm-chessboard/src/Chessboard.js";
import {Markers, MARKER_TYPE} from "../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE}
  from "../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import {Game, StartPosition, fenProblem, normaliseFen} from "./game.js";
import {Thinking} from "./thinking.js";
import {UciEngine, offeredControls} from "./uci.js";

const $ = (id) => document.getElementById(id);

const page = {
  game: new Game(),
  engine: null,
  engineReady: false,
  engineFailed: false,
  engineProblem: "", // an answer of the engine's that the page could not play
  mode: "play", // "play" the engine, or "analysis" (the person moves both sides)
  analysing: false, // in analysis mode: whether the engine should be searching
  human: "w",
  token: 0,
  driving: false,
  newGame: true, // "ucinewgame" before the next search
  applied: new Map(), // option values the engine has been sent
  controls: {strength: null, lines: null}, // what the engine's options allow (offeredControls)
  stopClicked: 0,
};

const thinking = new Thinking($("thinking"));

const board = new Chessboard($("board"), {
  position: StartPosition,
  assetsUrl: "vendor/cm-chessboard/assets/",
  style: {pieces: {file: "pieces/standard.svg"}, animationDuration: 250},
  extensions: [{class: Markers, props: {autoMarkers: MARKER_TYPE.frame}}, {class: PromotionDialog}],
});

function setState(state) {
  document.body.dataset.state = state;
}

// 1. What the engine should do now: nothing, move, or analyse.
function nextTask() {
  const ending = page.game.ending();
  if (page.mode === "analysis") return page.analysing && !ending ? "analyse" : null;
  if (ending) return null;
  return page.game.turn !== page.human ? "move" : null;
}

// 2. Options are sent only between searches, and only when they change.
function want(name, value) {
  if (!page.engine.options.has(name) || page.applied.get(name) === value) return;
  page.engine.setOption(name, value);
  page.applied.set(name, value);
}

function configureFor(task) {
  const options = page.engine.options;
  const analysing = task === "analyse";
  const book = options.get("OwnBook");
  if (book) want("OwnBook", analysing ? false : book.default);
  if (page.controls.lines) want("MultiPV", analysing ? Number($("multipv").value) : 1);
  if (page.controls.strength) {
    const limited = !analysing && $("limit-strength").checked;
    want("UCI_LimitStrength", limited);
    if (limited) want("UCI_Elo", eloValue());
  }
  if (page.newGame) {
    page.engine.send("ucinewgame");
    page.newGame = false;
  }
}

// 3. The driver: one search at a time, each for the position and mode of its moment.
async function drive() {
  if (page.driving) return;
  page.driving = true;
  try {
    while (page.engineReady) {
      const token = page.token;
      const task = nextTask();
      if (!task) break;
      const engine = page.engine;
      configureFor(task);
      const game = page.game;
      thinking.start(game.fen, game.turn);
      const parameters = task === "move" ? `movetime ${$("move-time").value}` : "infinite";
      const search = engine.go({fen: game.startFen, moves: game.uciMoves(), parameters,
        onInfo: (info) => {
          if (token === page.token) thinking.show(info);
        }});
      setState(task === "move" ? "thinking" : "analysing");
      refresh();
      const result = await search;
      if (!page.engineReady) break;
      if (page.stopClicked > 0) {
        document.body.dataset.stopMs = String(Math.round(performance.now() - page.stopClicked));
        page.stopClicked = 0;
      }
      if (engine !== page.engine || token !== page.token) continue;
      if (task === "analyse") {
        page.analysing = false;
        continue;
      }
      const move = page.game.playUci(result.best);
      if (!move) {
        page.engineProblem = `The engine answered "${result.best}", which is not legal here.`;
        break;
      }
      board.setPosition(page.game.fen, true);
      markLastMove();
      refresh();
    }
  } finally {
    page.driving = false;
    refresh();
  }
}

// Every change by the person: the running search's answer is no longer wanted.
function changed() {
  page.token += 1;
  page.engineProblem = "";
  if (page.engine && page.engine.searching) page.engine.stop();
  refresh();
  drive();
}

// 4. Moves by click and by drag, checked by the rules; promotions through a choice of piece.
function mayMove(color) {
  if (page.game.ending() || color !== page.game.turn) return false;
  return page.mode === "analysis" || color === page.human;
}

// The board has moved the piece itself; castling, en passant and promotion change more squares,
// which the position of the game then brings in.
function humanMoved() {
  markLastMove();
  board.state.moveInputProcess.then(showGamePosition);
  changed();
}

// Setting an unchanged position would still end a move the person has begun meanwhile.
function showGamePosition() {
  if (board.getPosition() !== page.game.fen.split(" ")[0]) board.setPosition(page.game.fen, true);
}

function refuse() {
  $("board").classList.add("refused");
  setTimeout(() => $("board").classList.remove("refused"), 300);
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!mayMove(page.game.colorOn(event.squareFrom))) {
        refuse();
        return false;
      }
      const moves = page.game.legalMovesFrom(event.squareFrom);
      board.addLegalMovesMarkers(moves);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeLegalMovesMarkers();
      const {squareFrom: from, squareTo: to} = event;
      // A click on another own piece picks that one instead.
      if (page.game.colorOn(to) === page.game.turn) return false;
      if (page.game.isPromotion(from, to)) {
        const color = page.game.turn === "w" ? COLOR.white : COLOR.black;
        board.showPromotionDialog(to, color, (choice) => {
          if (choice.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected &&
              page.game.play({from, to, promotion: choice.piece.charAt(1)})) {
            humanMoved();
          } else {
            showGamePosition();
          }
        });
        return true;
      }
      if (!page.game.play({from, to})) {
        refuse();
        return false;
      }
      // A click move jumps to its square: its animation would keep the board from taking the
      // next move until it ends, and the engine may well have answered by then.
      event.animate = false;
      humanMoved();
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeLegalMovesMarkers();
      return undefined;
    default:
      return undefined;
  }
}

function markLastMove() {
  board.removeMarkers(MARKER_TYPE.square);
  const last = page.game.lastMove();
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.from);
    board.addMarker(MARKER_TYPE.square, last.to);
  }
}

// 5. What the page shows.
function statusText() {
  const game = page.game;
  const ending = game.ending();
  if (ending) return `${ending.reason} (${ending.result})`;
  if (page.engineProblem) return page.engineProblem;
  const side = game.turn === "w" ? "White" : "Black";
  const check = game.chess.isCheck() ? " Check!" : "";
  if (page.mode === "analysis") {
    return `Analysis: ${side} to move.${check}${page.analysing ? "" : " Press Analyse to search."}`;
  }
  if (!page.engineReady) return `${side} to move.${check}`;
  return game.turn === page.human
    ? `Your move (${side}).${check}`
    : `${page.engine.name} is thinking…${check}`;
}

function pgnText() {
  const engineName = page.engine ? page.engine.name : $("program").value;
  const humanWhite = page.human === "w";
  const today = new Date();
  const date = [today.getFullYear(), today.getMonth() + 1, today.getDate()]
    .map((part) => String(part).padStart(2, "0")).join(".");
  return page.game.pgn({Event: "Game in the browser", Site: location.host || "local", Date: date,
    White: humanWhite ? "You" : engineName, Black: humanWhite ? engineName : "You"});
}

function refresh() {
  const game = page.game;
  const searching = page.engine !== null && page.engine.searching;
  if (!searching) {
    const waiting = page.engineFailed ? "failed" : "starting";
    setState(!page.engineReady ? waiting : game.ending() ? "over" : "idle");
  }
  // For scripts that watch the page, as the state is.
  document.body.dataset.plies = String(game.plyCount);
  $("game-status").textContent = statusText();
  $("moves").textContent = game.moveListText();
  if (document.activeElement !== $("fen")) $("fen").value = game.fen;
  $("pgn").value = pgnText();
  $("take-back").disabled = game.plyCount === 0;
  $("stop").disabled = !searching;
  $("analyse").disabled = !page.engineReady || game.ending() !== null ||
    (page.mode === "analysis" && page.analysing);
  $("play").hidden = page.mode !== "analysis";
  $("human-color").value = page.human;
}

function message(text) {
  $("message").textContent = text;
}

// 6. The controls.
function takeBack() {
  const game = page.game;
  if (game.plyCount === 0) return;
  game.undo();
  // In a game the person's own last move goes too, so that it is the person's turn again.
  if (page.mode === "play") {
    while (game.turn !== page.human && game.plyCount > 0) game.undo();
  }
  board.setPosition(game.fen, true);
  markLastMove();
  changed();
}

function newGame(fen = StartPosition) {
  page.game.reset(fen);
  page.newGame = true;
  page.analysing = page.mode === "analysis";
  board.setPosition(fen, true);
  markLastMove();
  thinking.clear();
  changed();
}

function setUp() {
  const fen = normaliseFen($("fen").value);
  const problem = fenProblem(fen);
  if (problem) {
    message(`That FEN cannot be set up: ${problem}.`);
    return;
  }
  message("");
  $("fen").blur();
  newGame(fen);
}

// Where the browser refuses the clipboard (a page not served over HTTPS or from this machine),
// the text is selected in its field for the person to copy.
async function copy(field, what) {
  const text = field.value;
  try {
    await navigator.clipboard.writeText(text);
    message(`${what} copied.`);
  } catch {
    field.focus();
    field.select();
    message(`The browser did not allow copying: the ${what} is selected, copy it from there.`);
  }
}

function eloValue() {
  const range = page.controls.strength;
  const value = Math.round(Number($("elo").value));
  return Math.min(range.max, Math.max(range.min, Number.isFinite(value) ? value : range.default));
}

// The strength and line-count controls show only when the engine offers the options.
function showEngineOptions(engine) {
  const {strength, lines} = offeredControls(engine.options);
  page.controls = {strength, lines};
  $("strength").hidden = !strength;
  if (strength) {
    Object.assign($("elo"), {min: strength.min, max: strength.max});
    if (!$("elo").value) $("elo").value = strength.default;
  }
  $("multipv-choice").hidden = !lines;
  if (lines) {
    for (const option of $("multipv").options) option.disabled = Number(option.value) > lines;
  }
}

async function startEngine(program) {
  if (page.engine) page.engine.terminate();
  page.token += 1;
  page.engineReady = false;
  page.engineFailed = false;
  page.applied.clear();
  page.newGame = true;
  const engine = new UciEngine(program, {
    onFailure: (text) => {
      if (engine !== page.engine) return;
      page.engineReady = false;
      page.engineFailed = true;
      $("engine-status").textContent = `The engine stopped: ${text}`;
      refresh();
    },
  });
  page.engine = engine;
  $("engine-status").textContent = `Starting ${program}…`;
  refresh();
  let milliseconds;
  try {
    milliseconds = await engine.start();
  } catch {
    return;
  }
  if (engine !== page.engine) return;
  page.engineReady = true;
  document.body.dataset.uciokMs = String(Math.round(milliseconds));
  const build = engine.shared
    ? "shared memory"
    : "Asyncify build: this page is not cross-origin isolated, so the engine runs a little slower";
  $("engine-status").textContent = `${engine.name} (${build}), ready in ${Math.round(milliseconds)} ms.`;
  showEngineOptions(engine);
  changed();
}

$("new-game").addEventListener("click", () => newGame());
$("take-back").addEventListener("click", takeBack);
$("flip").addEventListener("click", () => {
  board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true);
});
$("human-color").addEventListener("change", () => {
  page.human = $("human-color").value;
  board.setOrientation(page.human === "w" ? COLOR.white : COLOR.black, true);
  changed();
});
$("program").addEventListener("change", () => startEngine($("program").value));
$("analyse").addEventListener("click", () => {
  page.mode = "analysis";
  page.analysing = true;
  changed();
});
// In a game Stop makes the engine play its best move so far; in analysis it ends the search.
$("stop").addEventListener("click", () => {
  if (!page.engine || !page.engine.searching) return;
  page.stopClicked = performance.now();
  if (page.mode === "analysis") {
    page.analysing = false;
    changed();
  } else {
    page.engine.stop();
  }
});
$("play").addEventListener("click", () => {
  page.mode = "play";
  page.analysing = false;
  changed();
});
$("multipv").addEventListener("change", () => {
  if (page.mode === "analysis") changed();
});
$("set-up").addEventListener("click", setUp);
$("fen").addEventListener("keydown", (event) => {
  if (event.key === "Enter") setUp();
});
$("copy-fen").addEventListener("click", () => {
  $("fen").value = page.game.fen;
  copy($("fen"), "FEN");
});
$("copy-pgn").addEventListener("click", () => copy($("pgn"), "PGN"));

board.enableMoveInput(onMoveInput);
startEngine($("program").value);
