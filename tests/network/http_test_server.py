#!/usr/bin/env python3
"""A small HTTP server on the loopback for the network tests.

Usage: http_test_server.py LIST_CSV ANNOUNCE_LOG ADDRESS_ANSWER

Prints "port N" on its first line once it listens (port picked by the system) and serves, one
request per connection, until it is terminated:
  POST /announce        appends the body and a line feed to ANNOUNCE_LOG, answers "OK"
  GET /list?format=csv  the contents of LIST_CSV
  GET /get_IP.php       ADDRESS_ANSWER
and a few answers that test the client's reading:
  GET /lower            "hello" announced in a lower-case content-length line
  GET /nolength         a body without Content-Length
  GET /huge             announces 70000 bytes and sends a few
  GET /longheader       a header line of 2000 characters, then "abc"
"""
import socketserver
import sys


class Handler(socketserver.StreamRequestHandler):
    def answer(self, head, body):
        self.wfile.write(head.encode() + b"\r\n" + body)
        self.wfile.flush()

    def ok(self, body, extra=""):
        self.answer("HTTP/1.1 200 OK\r\n" + extra + "Content-Length: %d\r\n" % len(body), body)

    def handle(self):
        request = self.rfile.readline().decode("latin-1").split()
        length = 0
        while True:
            line = self.rfile.readline().decode("latin-1").strip()
            if not line:
                break
            if line.lower().startswith("content-length:"):
                length = int(line[15:])
        body = self.rfile.read(length) if length else b""
        path = request[1] if len(request) > 1 else ""
        if request and request[0] == "POST" and path == "/announce":
            with open(self.server.announce_log, "ab") as log:
                log.write(body + b"\n")
            self.ok(b"OK")
        elif path == "/list?format=csv":
            with open(self.server.list_csv, "rb") as f:
                self.ok(f.read())
        elif path == "/get_IP.php":
            self.ok(self.server.address_answer.encode())
        elif path == "/lower":
            self.answer("HTTP/1.1 200 OK\r\ncontent-length: 5\r\n", b"hello")
        elif path == "/nolength":
            self.answer("HTTP/1.1 200 OK\r\n", b"ignored")
        elif path == "/huge":
            self.answer("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n", b"abc")
        elif path == "/longheader":
            self.answer("HTTP/1.1 200 OK\r\nX-Long: " + "a" * 2000 + "\r\nContent-Length: 3\r\n", b"abc")
        else:
            self.answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n", b"")


def main():
    server = socketserver.TCPServer(("127.0.0.1", 0), Handler)
    server.list_csv, server.announce_log, server.address_answer = sys.argv[1:4]
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
