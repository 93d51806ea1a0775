// The page's reading of the engine's lines and its writing for a person, without a browser:
// UCI option and info lines, the controls the options allow, scores from White's side, lines of
// play in SAN, and FENs as people type them.
import assert from "node:assert/strict";
import {describe, it} from "node:test";
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {SiteFolder} from "./support.mjs";

const load = (name) => import(pathToFileURL(join(SiteFolder, "src", name)).href);
const {offeredControls, parseInfo, parseOption} = await load("uci.js");
const {fenProblem, normaliseFen, sanLine, scoreText} = await load("game.js");

function optionsOf(lines) {
  return new Map(lines.map(parseOption).map((option) => [option.name, option]));
}

describe("UCI lines", () => {
  it("reads option lines, names with blanks included", () => {
    const cases = [
      ["option name Hash type spin default 32 min 8 max 256",
        {name: "Hash", type: "spin", default: 32, min: 8, max: 256}],
      ["option name Clear Hash type button", {name: "Clear Hash", type: "button"}],
      ["option name Selective Search type check default true",
        {name: "Selective Search", type: "check", default: true}],
      ["option name Style type combo default Solid var Solid var Wild Ride",
        {name: "Style", type: "combo", default: "Solid", vars: ["Solid", "Wild Ride"]}],
    ];
    for (const [line, expected] of cases) {
      const option = parseOption(line);
      for (const [key, value] of Object.entries(expected)) assert.deepEqual(option[key], value, line);
    }
    assert.equal(parseOption("option type spin"), null);
  });

  it("reads info lines with bounds, mates and several lines", () => {
    const info = parseInfo(
      "info depth 12 seldepth 20 multipv 2 score cp -35 upperbound nodes 123456 nps 2000000 " +
      "time 61 pv e7e5 g1f3 b8c6");
    assert.deepEqual(info, {depth: 12, seldepth: 20, multipv: 2, nodes: 123456, nps: 2000000,
      time: 61, score: {kind: "cp", value: -35, bound: "upperbound"},
      pv: ["e7e5", "g1f3", "b8c6"]});
    assert.deepEqual(parseInfo("info depth 5 score mate -2 pv h7h8").score,
      {kind: "mate", value: -2});
    for (const line of ["info string book move e2e4", "info nodes 100", "bestmove e2e4"]) {
      assert.equal(parseInfo(line), null, line);
    }
  });

  it("offers strength and best lines only when the options are there", () => {
    const plain = optionsOf(["option name Hash type spin default 32 min 8 max 256",
      "option name OwnBook type check default true"]);
    assert.deepEqual(offeredControls(plain), {strength: null, lines: null});

    const full = optionsOf(["option name UCI_LimitStrength type check default false",
      "option name UCI_Elo type spin default 1800 min 1000 max 2600",
      "option name MultiPV type spin default 1 min 1 max 4"]);
    assert.deepEqual(offeredControls(full),
      {strength: {min: 1000, max: 2600, default: 1800}, lines: 4});

    // A rating without the switch, or a switch without a rating, is no strength setting.
    const half = optionsOf(["option name UCI_Elo type spin default 1800 min 1000 max 2600",
      "option name MultiPV type spin default 1 min 1 max 1"]);
    assert.deepEqual(offeredControls(half), {strength: null, lines: null});
  });
});

describe("the page's text", () => {
  it("gives scores from White's side", () => {
    const cases = [
      [{kind: "cp", value: 35}, "w", "+0.35"],
      [{kind: "cp", value: 35}, "b", "-0.35"],
      [{kind: "cp", value: 0}, "b", "0.00"],
      [{kind: "mate", value: 3}, "w", "#3"],
      [{kind: "mate", value: 3}, "b", "#-3"],
      [{kind: "mate", value: -2}, "b", "#2"],
      [{kind: "cp", value: 50, bound: "lowerbound"}, "w", "≥+0.50"],
      [{kind: "cp", value: 50, bound: "lowerbound"}, "b", "≤-0.50"],
    ];
    for (const [score, side, text] of cases) assert.equal(scoreText(score, side), text);
  });

  it("writes lines of play in SAN with move numbers, up to the first impossible move", () => {
    const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    assert.deepEqual(sanLine(start, ["e2e4", "e7e5", "g1f3"]), {text: "1. e4 e5 2. Nf3", count: 3});
    const black = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    assert.equal(sanLine(black, ["c7c5", "g1f3"]).text, "1... c5 2. Nf3");
    assert.deepEqual(sanLine(start, ["e2e4", "e2e4", "d7d5"]), {text: "1. e4", count: 1});
    assert.equal(sanLine("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", ["b7b8n"]).text, "1. b8=N");
  });

  it("takes a FEN without its move counters and names what is wrong with a broken one", () => {
    assert.equal(normaliseFen(" 8/8/8/8/8/8/8/K1k5 w - - "), "8/8/8/8/8/8/8/K1k5 w - - 0 1");
    assert.equal(fenProblem("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), null);
    for (const broken of ["8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 x - - 0 1",
      "8/8/8/8/8/8/8/8 w - - 0 1"]) {
      assert.ok(fenProblem(broken), broken);
    }
  });
});
