#!/usr/bin/env python3
"""Serves build/web on a local port for development.

The page needs no special headers (any static host serves it). Files the build compressed
beside themselves (flipfeast.wasm.gz next to flipfeast.wasm) go out compressed to a
browser that takes gzip, as a host with compression sends them; and this server says
that nothing is to be taken from the browser's cache unchecked, so a rebuild shows at once.
Usage: web-serve.py DIR [PORT]  (PORT 0 picks a free one); prints one line with the address.
"""
import functools
import http.server
import os
import sys


class GzipStatic(http.server.SimpleHTTPRequestHandler):
    """A plain static server that sends FILE.gz, where there is one, for FILE, with
    Content-Encoding: gzip and FILE's own type, to a client that accepts gzip."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def translate_path(self, path):
        real = super().translate_path(path)
        wanted = os.path.join(real, "index.html") if os.path.isdir(real) else real
        accepts = any(e.split(";")[0].strip() == "gzip" for e in self.headers.get("Accept-Encoding", "").split(","))
        self.gzipped = accepts and os.path.isfile(wanted) and os.path.isfile(wanted + ".gz")
        return wanted + ".gz" if self.gzipped else real

    def guess_type(self, path):
        return super().guess_type(path[:-3] if getattr(self, "gzipped", False) and path.endswith(".gz") else path)

    def end_headers(self):
        if getattr(self, "gzipped", False):
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        pass


class Handler(GzipStatic):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Flip Feast is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
