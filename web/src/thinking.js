// The engine's thinking as a person reads it: per line of play (one, or the best few when the
// engine offers MultiPV), the depth, the score from White's side and the line in SAN, and under
// them the nodes searched and the speed.
import {sanLine, scoreText} from "./game.js";

function count(number) {
  if (number >= 1e6) return `${(number / 1e6).toFixed(1)} M`;
  if (number >= 1e3) return `${(number / 1e3).toFixed(0)} k`;
  return String(number);
}

export class Thinking {
  constructor(element) {
    this.element = element;
    this.clear();
  }

  clear() {
    this.lines = new Map();
    this.figures = "";
    this.render();
  }

  // A new search of the position (FEN) with the side to move ("w" or "b").
  start(fen, sideToMove) {
    this.fen = fen;
    this.sideToMove = sideToMove;
    this.clear();
  }

  show(info) {
    if (info.pv.length === 0) return;
    // A deeper iteration starts afresh: lines of the previous depth would be out of order.
    if (info.multipv === 1) {
      for (const [index, line] of this.lines) {
        if (index > 1 && line.depth < info.depth - 1) this.lines.delete(index);
      }
    }
    this.lines.set(info.multipv, {
      depth: info.depth,
      score: scoreText(info.score, this.sideToMove),
      san: sanLine(this.fen, info.pv).text,
    });
    if (info.nodes !== undefined) {
      const speed = info.nps ? `, ${count(info.nps)} nodes/s` : "";
      this.figures = `${count(info.nodes)} nodes${speed}`;
    }
    this.render();
  }

  render() {
    const rows = [...this.lines.entries()].sort((a, b) => a[0] - b[0]).map(([, line]) => {
      const row = document.createElement("div");
      row.className = "line";
      for (const [name, text] of [["depth", `depth ${line.depth}`], ["score", line.score],
        ["pv", line.san]]) {
        const part = document.createElement("span");
        part.className = name;
        part.textContent = text;
        row.append(part);
      }
      return row;
    });
    const figures = document.createElement("div");
    figures.className = "figures";
    figures.textContent = this.figures;
    this.element.replaceChildren(...rows, figures);
  }
}
