// The console of the shared-memory build: input from the ring the page hands over as
// Module.korvelInputRing (input_ring.js, compiled in before this), output through the module's
// print and printErr, one call per line. The ring is opened on the first read, so that a run
// that reads nothing (the bench) needs none.
mergeInto(LibraryManager.library, {
  $KorvelConsole: {
    reader: null,
    open: function () {
      if (!KorvelConsole.reader) {
        KorvelConsole.reader = KorvelInputRing.reader(Module['korvelInputRing']);
      }
      return KorvelConsole.reader;
    },
  },

  KorvelConsoleReadByte__deps: ['$KorvelConsole'],
  KorvelConsoleReadByte: function () {
    return KorvelConsole.open().readByte();
  },

  KorvelConsoleInputWaiting__deps: ['$KorvelConsole'],
  KorvelConsoleInputWaiting: function () {
    return KorvelConsole.open().waiting() ? 1 : 0;
  },

  KorvelConsoleWriteLine: function (text, length, stream) {
    (stream === 2 ? err : out)(UTF8ToString(text, length));
  },
});
