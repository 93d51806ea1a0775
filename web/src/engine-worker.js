// The engine's Web Worker: loads one build of the engine, gives it the page's input and posts
// back each line it writes. The first message says which build and how input comes: the
// shared-memory build reads a ring the page writes (ring), the Asyncify build gets every later
// message's text.
"use strict";

self.onmessage = (start) => {
  const {script, ring, args} = start.data;
  const scriptUrl = new URL(script, self.location.href).href;
  const module = {
    arguments: args || [],
    korvelInputRing: ring,
    locateFile: (path) => new URL(path, scriptUrl).href,
    print: (text) => postMessage({kind: "line", text}),
    printErr: (text) => postMessage({kind: "error", text}),
    onExit: (code) => postMessage({kind: "exit", code}),
    onAbort: (what) => postMessage({kind: "abort", text: String(what)}),
  };
  try {
    importScripts(scriptUrl);
  } catch (error) {
    postMessage({kind: "abort", text: `cannot load ${script}: ${error}`});
    return;
  }
  // Lines that come before the engine runs wait in its input until it reads them.
  self.onmessage = (input) => module.korvelInput(input.data);
  self.KorvelEngine(module);
};
