#!/usr/bin/env python3
"""A time-stamping server for the signing test, on 127.0.0.1 only.

Answers RFC 3161 queries (POSTed as application/timestamp-query) with `openssl ts -reply`,
signed by the test's own time-stamping certificate, and a POST to /refuse with HTTP 500. Prints
its port on the first line of stdout and writes one line per request ("PATH CONTENT-TYPE STATUS")
to --log. It stops by itself after --max-requests requests or --lifetime seconds.

    timestamp_responder.py --config TSA.CNF --log FILE [--max-requests N] [--lifetime S]
"""
import argparse
import http.server
import subprocess
import tempfile
import time
from pathlib import Path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--max-requests", type=int, default=50)
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    log = Path(args.log)
    answered = [0]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self) -> None:  # noqa: N802 (the name http.server calls)
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            content_type = self.headers.get("Content-Type", "")
            reply = b""
            status = 500
            if self.path != "/refuse":
                with tempfile.TemporaryDirectory() as folder:
                    query_file = Path(folder, "query.tsq")
                    query_file.write_bytes(query)
                    reply_file = Path(folder, "reply.tsr")
                    done = subprocess.run(
                        ["openssl", "ts", "-reply", "-config", args.config,
                         "-queryfile", str(query_file), "-out", str(reply_file)],
                        capture_output=True, check=False)
                    if done.returncode == 0:
                        reply = reply_file.read_bytes()
                        status = 200
            with log.open("a") as out:
                out.write(f"{self.path} {content_type} {status}\n")
            answered[0] += 1
            self.send_response(status)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *_: object) -> None:
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.timeout = 0.5
    print(server.server_port, flush=True)
    deadline = time.monotonic() + args.lifetime
    while answered[0] < args.max_requests and time.monotonic() < deadline:
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    main()
