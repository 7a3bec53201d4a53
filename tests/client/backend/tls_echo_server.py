"""A loopback HTTPS server for the client's TLS tests.

Usage: tls_echo_server.py CERT KEY
Prints the port it listens on, then answers every POST with its HTTP version, the names
of its headers (lower-case, sorted) and its body: "HTTP/1.1 host,...|body".
"""
import http.server
import ssl
import sys


class Echo(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        names = ",".join(sorted(k.lower() for k in self.headers.keys()))
        answer = (self.request_version + " " + names + "|").encode() + body
        self.send_response(200)
        self.send_header("Content-Length", str(len(answer)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Echo)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
