// The engine's standard input in shared memory: a ring of bytes in a SharedArrayBuffer that the
// page writes and the engine's worker reads. Both ends load this file: the shared-memory build
// has it compiled in (the reader), the page loads it as a script (the writer).
//
// Layout: two 32-bit counters, the bytes written so far (the page's) and the bytes read so far
// (the engine's), both wrapping at 2^32, then the ring itself, whose size is a power of two.
// Each side changes only its own counter, so one writer and one reader need no lock; the reader
// sleeps with Atomics.wait on the written count and the writer wakes it after each write.
var KorvelInputRing = (function () {
  var Written = 0;
  var Read = 1;
  var HeaderBytes = 8;

  // A ring of capacity bytes (rounded up to a power of two) with its counters at zero.
  function create(capacity) {
    var size = 1;
    while (size < capacity) size *= 2;
    return new SharedArrayBuffer(HeaderBytes + size);
  }

  function views(buffer) {
    var bytes = new Uint8Array(buffer, HeaderBytes);
    return {counters: new Int32Array(buffer, 0, 2), bytes: bytes, mask: bytes.length - 1};
  }

  // The page's end: write(bytes) copies as many of the bytes as there is room for and returns
  // how many; the caller keeps the rest for later.
  function writer(buffer) {
    var ring = views(buffer);
    return {
      write: function (data) {
        var written = Atomics.load(ring.counters, Written);
        var used = (written - Atomics.load(ring.counters, Read)) | 0;
        var count = Math.min(data.length, ring.bytes.length - used);
        for (var i = 0; i < count; ++i) ring.bytes[(written + i) & ring.mask] = data[i];
        if (count > 0) {
          Atomics.store(ring.counters, Written, (written + count) | 0);
          Atomics.notify(ring.counters, Written);
        }
        return count;
      },
    };
  }

  // The engine's end: readByte() blocks until a byte is there; waiting() tells, with one atomic
  // load, whether one is.
  function reader(buffer) {
    var ring = views(buffer);
    var position = Atomics.load(ring.counters, Read);
    return {
      readByte: function () {
        for (;;) {
          var written = Atomics.load(ring.counters, Written);
          if (written !== position) break;
          Atomics.wait(ring.counters, Written, written);
        }
        var byte = ring.bytes[position & ring.mask];
        position = (position + 1) | 0;
        Atomics.store(ring.counters, Read, position);
        return byte;
      },
      waiting: function () {
        return Atomics.load(ring.counters, Written) !== position;
      },
    };
  }

  return {create: create, writer: writer, reader: reader};
})();
