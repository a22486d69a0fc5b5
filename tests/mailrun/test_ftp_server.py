"""A board's FTP server for the mail run's tests: one user with a password, the packet
files in its root, FTPS with explicit TLS when given a certificate, and on request a
connection dropped part way through an upload or a download, an upload held until the
test lets it go, a download that never ends or trickles. A missing packet is answered as
a board answers an empty mailbox, or as a plain server would. With --http, the root is
served over plain HTTP instead, as a board that hands packets out on the web."""
import argparse
import functools
import os
import shutil

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--port-file", required=True)
    p.add_argument("--certificate", help="PEM file with key and certificate: FTPS")
    p.add_argument("--drop-upload-after", type=int, default=0)
    p.add_argument("--drop-download-after", type=int, default=0)
    p.add_argument("--http", action="store_true")
    p.add_argument("--take-in-to", help="move each uploaded file here at once, as a board "
                   "that imports reply packets on arrival")
    p.add_argument("--hold-uploads-until", help="an upload waits until this file exists; "
                   "the file's name with .held added appears when one waits")
    p.add_argument("--endless-download", action="store_true",
                   help="every *.QWK asked for is an endless stream of bytes")
    p.add_argument("--trickle-download", type=int, default=0,
                   help="downloads go at this many bytes a second")
    p.add_argument("--redirect-to", help="with --http: every request is sent on to this URL")
    p.add_argument("--log-logins", help="with --http: each request's Authorization goes here")
    p.add_argument("--plain-missing", action="store_true",
                   help="a missing packet is a plain 'no such file', not a board's answer")
    return p.parse_args()


# A board's own answer when it made no packet for the user.
NO_NEW_MAIL = "550 No QWK packet created (no new messages)"


def is_packet(path):
    return path.upper().endswith(".QWK")


def dropping(base, upload_limit, download_limit):
    class Dropping(base):
        def _drop(self):
            self.cmd_channel.close()
            self.close()

        def readable(self):
            # A client may open TLS on the data connection before it sends the command
            # (libcurl does); the handshake must go on then, not end the connection.
            if getattr(self, "_ssl_requested", False) and not self._initialized:
                return not getattr(self, "_ssl_established", False)
            return super().readable()

        def use_sendfile(self):
            return False  # every byte through send(), where the limit is

        def handle_read_event(self):
            super().handle_read_event()
            if upload_limit and self.tot_bytes_received >= upload_limit:
                self._drop()

        def send(self, data):
            if download_limit and self.tot_bytes_sent + len(data) > download_limit:
                part = data[: max(0, download_limit - self.tot_bytes_sent)]
                if part:
                    super().send(part)
                self._drop()
                return 0
            return super().send(data)

    return Dropping


def write_port(port_file, port):
    with open(port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".tmp", port_file)


def serve_http(args):
    import http.server

    class Board(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if args.log_logins:
                with open(args.log_logins, "a") as log:
                    log.write("%s %s\n" % (self.path, self.headers.get("Authorization", "-")))
            if args.redirect_to:
                self.send_response(302)
                self.send_header("Location", args.redirect_to.rstrip("/") + self.path)
                self.end_headers()
                return
            # A board's web server has no content for an empty mailbox.
            missing = not os.path.exists(self.translate_path(self.path))
            if is_packet(self.path) and missing and not args.plain_missing:
                self.send_response(204)
                self.end_headers()
                return
            super().do_GET()

    handler = functools.partial(Board, directory=args.root)
    server = http.server.HTTPServer(("127.0.0.1", 0), handler)
    write_port(args.port_file, server.server_address[1])
    server.serve_forever()


def main():
    args = parse()
    if args.http:
        return serve_http(args)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.certificate:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        handler, dtp = TLS_FTPHandler, TLS_DTPHandler
        handler.certfile = args.certificate
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler, dtp = FTPHandler, DTPHandler

    if args.trickle_download:
        from pyftpdlib.handlers import ThrottledDTPHandler

        dtp = ThrottledDTPHandler
        dtp.write_limit = args.trickle_download

    class Board(handler):
        def on_file_received(self, path):
            if args.take_in_to:
                shutil.move(path, os.path.join(args.take_in_to, os.path.basename(path)))

        def ftp_STOR(self, file, mode="w"):
            release = args.hold_uploads_until
            if release and not os.path.exists(release):
                if not os.path.exists(release + ".held"):
                    open(release + ".held", "w").close()
                self.ioloop.call_later(0.05, self.ftp_STOR, file, mode)
                return None
            return super().ftp_STOR(file, mode)

        def ftp_RETR(self, file):
            if is_packet(file) and args.endless_download:
                producer = FileProducer(open("/dev/zero", "rb"), self._current_type)
                self.push_dtp_data(producer, isproducer=True, cmd="RETR")
                return file
            if is_packet(file) and not os.path.exists(file) and not args.plain_missing:
                self.respond(NO_NEW_MAIL)
                return None
            return super().ftp_RETR(file)

    Board.authorizer = authorizer
    # A refused login is answered after a pause that slows guessing; the tests' board
    # needs none of it.
    Board.auth_failed_timeout = 0.1
    Board.dtp_handler = dropping(dtp, args.drop_upload_after, args.drop_download_after)
    Board.banner = "test board ready"
    server = FTPServer(("127.0.0.1", 0), Board)
    write_port(args.port_file, server.socket.getsockname()[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
