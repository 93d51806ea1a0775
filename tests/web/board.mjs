// Driving the page as a person does: clicks and drags on the board's squares, the controls, and
// waits for the engine's answers. The page shows its state in document.body.dataset.state
// ("starting", "idle", "thinking", "analysing", "over", "failed").
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {RepositoryRoot} from "./support.mjs";

const {Chess} = await import(
  pathToFileURL(join(RepositoryRoot, "web", "node_modules", "chess.js", "dist", "esm", "chess.js")).href);
export {Chess};

export async function squareCenter(page, square) {
  const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

export async function clickSquare(page, square) {
  const {x, y} = await squareCenter(page, square);
  await page.mouse.click(x, y);
}

export async function dragPiece(page, from, to) {
  const start = await squareCenter(page, from);
  const end = await squareCenter(page, to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move((start.x + end.x) / 2, (start.y + end.y) / 2, {steps: 4});
  await page.mouse.move(end.x, end.y, {steps: 4});
  await page.mouse.up();
}

export function fen(page) {
  return page.$eval("#fen", (field) => field.value);
}

export function state(page) {
  return page.evaluate(() => document.body.dataset.state);
}

export async function waitForState(page, wanted, timeout = 20000) {
  await page.waitForFunction((states) => states.includes(document.body.dataset.state),
    {timeout, polling: 10}, [].concat(wanted));
}

// Opens the page and waits for the engine's "uciok"; the shortest time per move keeps the
// games quick.
export async function readyPage(page, url) {
  await page.goto(url, {waitUntil: "load"});
  await page.waitForFunction(() => document.body.dataset.uciokMs !== undefined, {timeout: 20000});
  await page.select("#move-time", "100");
  await waitForState(page, ["idle", "over"]);
}

// Waits until the engine has answered and it is the person's move again.
export async function waitForReply(page, plies) {
  await page.waitForFunction((count) => document.body.dataset.state !== "thinking" &&
    document.body.dataset.plies === String(count), {timeout: 20000, polling: 20}, plies);
}

export async function setUpPosition(page, position) {
  await page.$eval("#fen", (field, text) => {
    field.focus();
    field.value = text;
  }, position);
  await page.click("#set-up");
}

// The game on the page replayed by the rules in this process: throws if a move is not legal.
export async function replayedGame(page) {
  const pgn = await page.$eval("#pgn", (field) => field.value);
  const chess = new Chess();
  chess.loadPgn(pgn);
  return chess;
}
