#!/usr/bin/env python3
"""Serves the built web page (build-web/site/ unless told otherwise) on this machine only.

Every answer carries the two headers that make the page cross-origin isolated, the condition
under which a browser gives a page shared memory: then the engine runs its shared-memory build.
Any web host that serves the page should send the same two headers; without them the page
falls back to the engine's slower Asyncify build.

    scripts/web-serve.py [--port 8000] [folder]
"""

import argparse
import functools
import http.server
import pathlib
import sys

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    """Static files with the isolation headers, no caching, and WebAssembly's media type."""

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".svg": "image/svg+xml",
    }

    def __init__(self, *args, isolated=True, quiet=False, **kwargs):
        self.isolated = isolated
        self.quiet = quiet
        super().__init__(*args, **kwargs)

    def end_headers(self):
        if self.isolated:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        # A rebuilt engine must be the one the next reload runs.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


class QuietServer(http.server.ThreadingHTTPServer):
    """A browser that closes a connection early (a reload, the end of a test) is no error."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=str(root / "build-web" / "site"))
    parser.add_argument("--port", type=int, default=8000, help="port on 127.0.0.1 (0: any free)")
    parser.add_argument("--no-isolation", action="store_true",
                        help="leave the isolation headers out (tries the Asyncify build)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    options = parser.parse_args()

    folder = pathlib.Path(options.folder)
    if not (folder / "index.html").is_file():
        sys.exit(f"web-serve: no index.html in {folder}: build the page with scripts/web-build.sh")
    handler = functools.partial(IsolatedHandler, directory=str(folder),
                                isolated=not options.no_isolation, quiet=options.quiet)
    with QuietServer(("127.0.0.1", options.port), handler) as server:
        host, port = server.server_address[:2]
        # The line the tests wait for: the server is listening from here on.
        print(f"Serving {folder} at http://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
