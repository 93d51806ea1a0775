// The bench page: runs "KorvelChess bench" (or FastKorvel's) in a worker and shows its lines.
// "?program=FastKorvel&run" runs it at once; when it has ended, document.body carries
// data-bench="done" (or "failed") for scripts that wait for it.
import {Engine, sharedMemoryAvailable} from "./engine.js";

const output = document.getElementById("output");
const program = document.getElementById("program");
const run = document.getElementById("run");

document.getElementById("build").textContent = sharedMemoryAvailable()
  ? "shared-memory build"
  : "Asyncify build (the page is not cross-origin isolated)";

function show(text) {
  output.textContent += `${text}\n`;
}

function start() {
  run.disabled = true;
  output.textContent = "";
  document.body.dataset.bench = "running";
  const began = performance.now();
  const engine = new Engine({
    program: program.value,
    args: ["bench"],
    onLine: show,
    onExit: (code) => {
      show(`Wall time (ms, including start-up): ${Math.round(performance.now() - began)}`);
      document.body.dataset.bench = code === 0 ? "done" : "failed";
      run.disabled = false;
      engine.terminate();
    },
    onFailure: (text) => {
      show(`The engine failed: ${text}`);
      document.body.dataset.bench = "failed";
      run.disabled = false;
      engine.terminate();
    },
  });
}

const query = new URLSearchParams(location.search);
if (query.has("program")) program.value = query.get("program");
run.addEventListener("click", start);
if (query.has("run")) start();
