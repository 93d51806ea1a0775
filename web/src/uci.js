// The page's side of UCI: the handshake and the options the engine offers, one search at a time
// with its "info" lines, "stop", and the one "bestmove" that ends every "go".
import {Engine} from "./engine.js";

// "option name <id> type <t> [default <x>] [min <x>] [max <x>] [var <x>]...": the id may hold
// blanks, so the line is cut at the keywords.
export function parseOption(line) {
  const match = line.match(/^option\s+name\s+(.+?)\s+type\s+(\S+)(.*)$/);
  if (!match) return null;
  const option = {name: match[1], type: match[2], vars: []};
  const rest = match[3];
  const field = (key) => {
    const found = rest.match(new RegExp(`\\s${key}\\s+(.*?)(?=\\s+(?:default|min|max|var)\\s|$)`));
    return found ? found[1] : undefined;
  };
  option.default = field("default");
  if (option.type === "spin") {
    option.min = Number(field("min"));
    option.max = Number(field("max"));
    option.default = Number(option.default);
  }
  if (option.type === "check") option.default = option.default === "true";
  for (const found of rest.matchAll(/\svar\s+(.*?)(?=\s+var\s|$)/g)) option.vars.push(found[1]);
  return option;
}

// What the page can offer with the engine's options: a strength setting (UCI_LimitStrength with
// a UCI_Elo range) and a number of best lines (MultiPV), each null when the engine has none.
export function offeredControls(options) {
  const limit = options.get("UCI_LimitStrength");
  const elo = options.get("UCI_Elo");
  const strength = limit && limit.type === "check" && elo && elo.type === "spin" &&
    Number.isFinite(elo.min) && Number.isFinite(elo.max) && elo.min < elo.max
    ? {min: elo.min, max: elo.max, default: Number.isFinite(elo.default) ? elo.default : elo.max}
    : null;
  const multipv = options.get("MultiPV");
  const lines = multipv && multipv.type === "spin" && multipv.max > 1 ? multipv.max : null;
  return {strength, lines};
}

// An "info" line as an object, or null for one without a line of play ("info string …").
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "info" || words.includes("string")) return null;
  const info = {multipv: 1, pv: []};
  for (let i = 1; i < words.length; ++i) {
    const word = words[i];
    if (["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull"].includes(word)) {
      info[word] = Number(words[++i]);
    } else if (word === "score") {
      info.score = {kind: words[i + 1], value: Number(words[i + 2])};
      i += 2;
      if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") {
        info.score.bound = words[++i];
      }
    } else if (word === "pv") {
      info.pv = words.slice(i + 1);
      break;
    }
  }
  return info.depth === undefined || info.score === undefined ? null : info;
}

export class UciEngine {
  // program: "KorvelChess" or "FastKorvel"; onFailure(text) when the engine cannot run.
  constructor(program, {onFailure} = {}) {
    this.program = program;
    this.onFailure = onFailure || (() => {});
    this.options = new Map();
    this.name = program;
    this.search = null;
    this.readyWaiters = [];
    this.log = [];
  }

  // Starts the worker and answers when "uciok" has come, with the milliseconds it took.
  start() {
    const began = performance.now();
    return new Promise((resolve, reject) => {
      this.handshake = {resolve: () => resolve(performance.now() - began), reject};
      this.engine = new Engine({
        program: this.program,
        onLine: (line) => this.receive(line),
        onExit: (code) => this.fail(`the engine ended (exit code ${code})`),
        onFailure: (text) => this.fail(text),
      });
      this.shared = this.engine.shared;
      this.send("uci");
    });
  }

  fail(text) {
    if (this.handshake) this.handshake.reject(new Error(text));
    this.handshake = null;
    this.abandon();
    this.onFailure(text);
  }

  // An engine that has gone answers nothing more: whoever waits for its search hears so.
  abandon() {
    const search = this.search;
    this.search = null;
    if (search) search.resolve({best: null, ponder: null});
  }

  send(line) {
    this.log.push(`> ${line}`);
    this.engine.send(line);
  }

  receive(line) {
    this.log.push(`< ${line}`);
    if (this.log.length > 400) this.log.splice(0, 200);
    if (line.startsWith("info")) {
      const info = parseInfo(line);
      if (info && this.search) this.search.onInfo(info);
    } else if (line.startsWith("bestmove")) {
      const words = line.split(/\s+/);
      const search = this.search;
      this.search = null;
      if (search) search.resolve({best: words[1], ponder: words[3] || null});
    } else if (line === "readyok") {
      const waiter = this.readyWaiters.shift();
      if (waiter) waiter();
    } else if (line.startsWith("option")) {
      const option = parseOption(line);
      if (option) this.options.set(option.name, option);
    } else if (line.startsWith("id name ")) {
      this.name = line.slice(8);
    } else if (line === "uciok" && this.handshake) {
      this.handshake.resolve();
      this.handshake = null;
    }
  }

  setOption(name, value) {
    this.send(value === undefined ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
  }

  ready() {
    return new Promise((resolve) => {
      this.readyWaiters.push(resolve);
      this.send("isready");
    });
  }

  get searching() {
    return this.search !== null;
  }

  // Searches the game given by its start (a FEN) and moves (UCI notation) with the "go"
  // parameters; onInfo gets each line of thinking. Resolves with {best, ponder} at "bestmove".
  go({fen, moves, parameters, onInfo}) {
    if (this.search) throw new Error("a search is already running");
    const movesText = moves.length > 0 ? ` moves ${moves.join(" ")}` : "";
    this.send(`position fen ${fen}${movesText}`);
    return new Promise((resolve) => {
      this.search = {resolve, onInfo: onInfo || (() => {})};
      this.send(`go ${parameters}`);
    });
  }

  // Ends the running search; resolves once its "bestmove" has come (at once when none runs).
  stop() {
    if (!this.search) return Promise.resolve(null);
    const search = this.search;
    const ended = new Promise((resolve) => {
      const previous = search.resolve;
      search.resolve = (result) => {
        previous(result);
        resolve(result);
      };
    });
    this.send("stop");
    return ended;
  }

  terminate() {
    if (this.engine) this.engine.terminate();
    this.abandon();
  }
}
