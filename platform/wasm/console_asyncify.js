// The console of the build for pages without shared memory. The page posts its lines to the
// worker, which hands them to Module.korvelInput; a worker only receives messages while it is
// idle, so the engine gives the worker back (Asyncify unwinds the running code and resumes it
// later) when it waits for input, and while it searches once every YieldMilliseconds at the
// input polls. Output goes through the module's print and printErr, one call per line.
mergeInto(LibraryManager.library, {
  $KorvelInput: {
    bytes: [],
    next: 0,
    waiter: null,
    lastYield: 0,
    yieldChannel: null,
    // Seldom enough to cost the search little, often enough that "stop" takes effect at once
    // for a person.
    YieldMilliseconds: 50,
    has: function () {
      return KorvelInput.next < KorvelInput.bytes.length;
    },
    take: function () {
      var byte = KorvelInput.bytes[KorvelInput.next++];
      if (KorvelInput.next === KorvelInput.bytes.length) {
        KorvelInput.bytes = [];
        KorvelInput.next = 0;
      }
      return byte;
    },
  },
  $KorvelInput__postset:
    "Module['korvelInput'] = function (text) {" +
    "  var data = new TextEncoder().encode(text);" +
    "  for (var i = 0; i < data.length; ++i) KorvelInput.bytes.push(data[i]);" +
    "  var waiter = KorvelInput.waiter;" +
    "  KorvelInput.waiter = null;" +
    "  if (waiter) waiter();" +
    "};",

  // When the engine resumes, Asyncify calls the import again to hand over the value it woke
  // with: only handleSleep may answer that call, so the quick answers are for normal calls only.
  $KorvelInputResuming__deps: ['$Asyncify'],
  $KorvelInputResuming: function () {
    return Asyncify.state !== Asyncify.State.Normal;
  },

  // Once main has waited, its return comes back to no caller: Asyncify hands the value to these
  // handlers instead, which end the program with it as a return without a wait does.
  $KorvelInputEndsMain__deps: ['$Asyncify', '$callUserCallback', '$handleException', 'exit'],
  $KorvelInputEndsMain: function () {
    if (Asyncify.asyncPromiseHandlers) return;
    Asyncify.asyncPromiseHandlers = {
      resolve: function (code) {
        callUserCallback(function () {
          _exit(code);
        });
      },
      reject: handleException,
    };
  },

  KorvelConsoleReadByte__deps: ['$KorvelInput', '$KorvelInputResuming', '$KorvelInputEndsMain'],
  KorvelConsoleReadByte: function () {
    if (!KorvelInputResuming()) {
      if (KorvelInput.has()) return KorvelInput.take();
      KorvelInputEndsMain();
    }
    return Asyncify.handleSleep(function (wakeUp) {
      KorvelInput.waiter = function () {
        KorvelInput.lastYield = performance.now();
        wakeUp(KorvelInput.take());
      };
    });
  },

  // A message channel resumes the engine sooner than a timer, which browsers slow down to 4 ms
  // when timers keep starting timers.
  KorvelConsoleInputWaiting__deps: ['$KorvelInput', '$KorvelInputResuming', '$KorvelInputEndsMain'],
  KorvelConsoleInputWaiting: function () {
    if (!KorvelInputResuming()) {
      if (KorvelInput.has()) return 1;
      if (performance.now() - KorvelInput.lastYield < KorvelInput.YieldMilliseconds) return 0;
      KorvelInputEndsMain();
    }
    return Asyncify.handleSleep(function (wakeUp) {
      if (!KorvelInput.yieldChannel) KorvelInput.yieldChannel = new MessageChannel();
      KorvelInput.yieldChannel.port1.onmessage = function () {
        KorvelInput.lastYield = performance.now();
        wakeUp(KorvelInput.has() ? 1 : 0);
      };
      KorvelInput.yieldChannel.port2.postMessage(null);
    });
  },

  KorvelConsoleWriteLine: function (text, length, stream) {
    (stream === 2 ? err : out)(UTF8ToString(text, length));
  },
});
