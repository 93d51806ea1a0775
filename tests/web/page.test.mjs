// The page in headless Chromium, in both engine builds: served cross-origin isolated it runs the
// shared-memory build, served without the isolation headers the Asyncify build. A person's
// moves by click and by drag, the refusals, a promotion, the end of a game, take-back, set-up,
// and analysis with Stop.
import assert from "node:assert/strict";
import {after, before, describe, it} from "node:test";
import {join} from "node:path";
import {ArtefactFolder, launchBrowser, openPage, startServer} from "./support.mjs";
import {Chess, clickSquare, dragPiece, fen, readyPage, replayedGame, setUpPosition, state,
  waitForReply, waitForState} from "./board.mjs";

const Builds = [
  {name: "shared-memory", isolated: true, status: /shared memory/},
  {name: "asyncify", isolated: false, status: /Asyncify build/},
];

// Stop must end an analysis at once for a person; the engine polls its input every few
// thousand nodes and the Asyncify build yields every 50 ms.
const StopLimitMilliseconds = 100;

for (const build of Builds) {
  describe(`the page with the ${build.name} build`, () => {
    let server;
    let browser;
    let page;
    let problems;

    before(async () => {
      server = await startServer({isolated: build.isolated});
      browser = await launchBrowser();
      ({page, problems} = await openPage(browser, server.url));
    });

    after(async () => {
      await browser?.close();
      server?.stop();
    });

    it("loads without a console error and starts its engine", async () => {
      await readyPage(page, server.url);
      const status = await page.$eval("#engine-status", (element) => element.textContent);
      assert.match(status, build.status);
      assert.match(status, /KorvelChess/);
      assert.equal(await page.evaluate(() => crossOriginIsolated), build.isolated);
      assert.deepEqual(problems, []);
    });

    it("answers a move made by clicks and one made by dragging with legal moves", async () => {
      await readyPage(page, server.url);
      await clickSquare(page, "e2");
      await clickSquare(page, "e4");
      await waitForReply(page, 2);
      await dragPiece(page, "d2", "d4");
      await waitForReply(page, 4);
      const game = await replayedGame(page);
      assert.deepEqual(game.history().slice(0, 1), ["e4"]);
      assert.equal(game.history()[2], "d4");
      assert.equal(game.fen(), await fen(page));
      assert.equal(game.turn(), "w");
      // The engine's last move has finished its animation.
      await new Promise((resolve) => setTimeout(resolve, 500));
      await page.screenshot({path: join(ArtefactFolder, `screenshot-${build.name}.png`)});
      assert.deepEqual(problems, []);
    });

    it("refuses an illegal move and a move of the engine's pieces", async () => {
      await readyPage(page, server.url);
      const before = await fen(page);
      const attempts = [
        ["e2", "e5"], // a pawn cannot go three squares
        ["e7", "e5"], // the engine's pawn
        ["g8", "f6"], // the engine's knight
        ["e1", "e2"], // onto the person's own pawn
      ];
      for (const [from, to] of attempts) {
        await dragPiece(page, from, to);
        await clickSquare(page, from);
        await clickSquare(page, to);
      }
      assert.equal(await fen(page), before);
      assert.equal(await page.evaluate(() => document.body.dataset.plies), "0");
      assert.equal(await state(page), "idle");
    });

    it("promotes to the piece chosen in the dialog", async () => {
      await readyPage(page, server.url);
      await setUpPosition(page, "4k3/1P6/8/8/8/8/6PP/4K3 w - - 0 1");
      await waitForState(page, "idle");
      await dragPiece(page, "b7", "b8");
      await page.waitForSelector('rect.promotion-dialog-button[data-piece="wn"]');
      const knight = await page.$('rect.promotion-dialog-button[data-piece="wn"]');
      const box = await knight.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await waitForReply(page, 2);
      const game = await replayedGame(page);
      assert.equal(game.history({verbose: true})[0].promotion, "n");
      assert.deepEqual(game.history().slice(0, 1), ["b8=N"]);
    });

    it("says how the game ended", async () => {
      await readyPage(page, server.url);
      await setUpPosition(page, "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
      await waitForState(page, "idle");
      await dragPiece(page, "a1", "a8");
      await waitForState(page, "over");
      const status = await page.$eval("#game-status", (element) => element.textContent);
      assert.match(status, /Checkmate: White wins/);
      assert.match(await page.$eval("#pgn", (field) => field.value), /1-0\s*$/);
    });

    it("plays Black, takes moves back, and refuses a broken FEN", async () => {
      await readyPage(page, server.url);
      await page.select("#human-color", "b");
      await waitForReply(page, 1);
      const white = (await replayedGame(page)).history()[0];
      assert.ok(white, "the engine made the first move");
      await page.click("#take-back");
      await waitForReply(page, 1);
      assert.equal((await replayedGame(page)).turn(), "b");

      const before = (await replayedGame(page)).fen();
      await setUpPosition(page, "8/8/8/8 w - - 0 1");
      assert.match(await page.$eval("#message", (element) => element.textContent),
        /cannot be set up/);
      assert.equal((await replayedGame(page)).fen(), before);
    });

    it("copies the game and the position, flips the board and starts a new game", async () => {
      await readyPage(page, server.url);
      await browser.defaultBrowserContext().overridePermissions(server.url,
        ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
      await dragPiece(page, "g1", "f3");
      await waitForReply(page, 2);
      const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
      await page.click("#copy-pgn");
      await page.waitForFunction(() => /copied/.test(document.getElementById("message").textContent));
      const copied = new Chess();
      copied.loadPgn(await clipboard());
      assert.equal(copied.history()[0], "Nf3");
      assert.equal(copied.history().length, 2);
      await page.click("#copy-fen");
      assert.equal(await clipboard(), copied.fen());

      await page.click("#flip");
      await page.waitForFunction(() => {
        const y = (square) => document.querySelector(`#board rect[data-square="${square}"]`)
          .getBoundingClientRect().y;
        return y("a8") > y("a1");
      }, {timeout: 2000});

      await page.click("#new-game");
      await waitForState(page, "idle");
      assert.equal(await page.evaluate(() => document.body.dataset.plies), "0");
      assert.equal(await fen(page), new Chess().fen());
    });

    it("changes to the other program while the engine thinks, and the new one answers", async () => {
      await readyPage(page, server.url);
      await page.select("#move-time", "5000");
      // Black to move, out of the books: the engine thinks at once, and for long.
      await setUpPosition(page, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8");
      await waitForState(page, "thinking");
      await page.select("#program", "FastKorvel");
      await page.waitForFunction(() => /^FastKorvel/.test(
        document.getElementById("engine-status").textContent), {timeout: 20000});
      await page.select("#move-time", "100");
      await page.click("#stop");
      await waitForReply(page, 1);
      assert.match(await page.$eval("#pgn", (field) => field.value), /\[Black "FastKorvel /);
      await page.select("#program", "KorvelChess");
    });

    it("analyses with go infinite until Stop, which ends it at once", async () => {
      await readyPage(page, server.url);
      // Three times, and the middle time counts: one stop on a busy machine may wait for the
      // processor, which says nothing about the engine.
      const times = [];
      for (let round = 0; round < 3; ++round) {
        await page.click("#analyse");
        await waitForState(page, "analysing");
        // A few iterations, so that the stop lands in the middle of a search.
        await page.waitForFunction(() => {
          const depth = document.querySelector("#thinking .depth");
          return depth && Number(depth.textContent.split(" ")[1]) >= 8;
        }, {timeout: 20000, polling: 20});
        const line = await page.$eval("#thinking .pv", (element) => element.textContent);
        assert.match(line, /^1\. [NBRQK]?[a-h]?[1-8]?x?[a-h][1-8]/);
        await page.click("#stop");
        await waitForState(page, "idle", 2000);
        times.push(Number(await page.evaluate(() => document.body.dataset.stopMs)));
      }
      console.log(`# ${build.name}: Stop ended the analysis in ${times.join(", ")} ms`);
      const middle = [...times].sort((a, b) => a - b)[1];
      assert.ok(middle <= StopLimitMilliseconds,
        `Stop took ${times.join(", ")} ms (at most ${StopLimitMilliseconds})`);
      assert.deepEqual(problems, []);
    });
  });
}
