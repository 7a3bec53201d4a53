#!/usr/bin/python3
"""A local SMTP submission server that keeps what it receives.

It listens on a loopback address, offers STARTTLS with the given certificate (unless
--no-starttls), accepts the login of one account, refuses recipients without an "@",
and appends every accepted message to a mailbox file as one JSON object per line:
{"mail_from", "rcpt_tos", "from", "to", "subject", "body", "raw"} (headers decoded),
and optionally as readable text to a second file.
The bound port is printed on standard output as "port N" once it listens.
Runs until it gets SIGTERM or SIGINT. Uses python3-aiosmtpd.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import json
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def decode_header(value):
    if value is None:
        return None
    return str(email.header.make_header(email.header.decode_header(value)))


class Mailbox:
    def __init__(self, path, text_path=None):
        self.path = path
        self.text_path = text_path

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "@" not in address:
            return "550 5.1.1 Destinatario rechazado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8", "surrogateescape")
        message = email.message_from_bytes(raw, policy=email.policy.compat32)
        body = message.get_payload(decode=True) or b""
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": decode_header(message.get("From")),
            "to": decode_header(message.get("To")),
            "subject": decode_header(message.get("Subject")),
            "body": body.decode(message.get_content_charset() or "utf-8", "replace"),
            "raw": raw.decode("utf-8", "replace"),
        }
        with open(self.path, "a", encoding="utf-8") as out:
            out.write(json.dumps(record, ensure_ascii=False) + "\n")
        if self.text_path:
            with open(self.text_path, "a", encoding="utf-8") as out:
                out.write("From: %s\nTo: %s\nSubject: %s\n\n%s\n%s\n" % (
                    record["from"], ", ".join(record["rcpt_tos"]), record["subject"],
                    record["body"].replace("\r\n", "\n").rstrip("\n"), "-" * 60))
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--no-starttls", action="store_true")
    parser.add_argument("--account", required=True)
    parser.add_argument("--password-env", default="SMTP_SINK_PASSWORD",
                        help="environment variable holding the account's password")
    parser.add_argument("--mailbox", required=True)
    parser.add_argument("--text-mailbox", help="also append each message as readable text here")
    args = parser.parse_args()

    import os
    password = os.environ.get(args.password_env, "")
    if not password:
        sys.exit("smtp-sink: no password in $" + args.password_env)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode("utf-8", "replace") == args.account
              and auth_data.password.decode("utf-8", "replace") == password)
        return AuthResult(success=ok, handled=False)

    tls = None
    if not args.no_starttls:
        if not (args.cert and args.key):
            sys.exit("smtp-sink: --cert and --key are needed for STARTTLS")
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)

    handler = Mailbox(args.mailbox, args.text_mailbox)

    def factory():
        options = dict(hostname="127.0.0.1", authenticator=authenticator)
        if tls is not None:
            options.update(tls_context=tls, require_starttls=True)
        else:
            # Without TLS the login is still offered, so that a client that would send
            # its password in clear text can be caught doing so.
            options.update(auth_require_tls=False)
        return SMTP(handler, **options)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(factory, host=args.host, port=args.port)
        print("port", server.sockets[0].getsockname()[1], flush=True)
        stop = asyncio.Event()
        for sig in (signal.SIGTERM, signal.SIGINT):
            loop.add_signal_handler(sig, stop.set)
        await stop.wait()
        server.close()
        await server.wait_closed()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
