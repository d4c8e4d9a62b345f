#!/usr/bin/env python3
"""serve.py DIR PORT [plain]: serves DIR on 127.0.0.1 with the two headers that
make a page cross-origin isolated, which a page linked with threads
(SharedArrayBuffer) needs; with "plain", without them, as most static hosts
serve files. Prints the address once it listens. A file with a gzip'd copy beside
it (NAME.gz, as scripts/web makes them) goes out compressed to a browser
that takes gzip."""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

    def send_head(self):
        path = self.translate_path(self.path)
        packed = path + '.gz'
        if 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(path) and os.path.isfile(packed):
            f = open(packed, 'rb')
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        if self.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    Handler.isolated = sys.argv[3:4] != ['plain']
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=folder))
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
