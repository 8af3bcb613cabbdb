#!/usr/bin/python3
"""A real SMTP server for the mail tests, on 127.0.0.1.

    smtp-prueba.py PORT FOLDER [USER PASSWORD] [--utf8]

Every message accepted is written whole to FOLDER as <n>.eml, with its envelope in <n>.env
(MAIL FROM on the first line, one RCPT TO per line after it); FOLDER/conexiones gets one line
per connection a client opened. A recipient "cortar@..." makes the server hang up. With USER
and PASSWORD the server offers AUTH PLAIN/LOGIN and refuses mail without a good login. Prints
LISTO once it listens and runs until it is killed. A recipient "lento..." makes the server take
0.3 s to accept the message, as a busy server does. With --utf8 the server offers SMTPUTF8.
"""
import asyncio
import os
import signal
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Guardar:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A recipient named "cortar@..." makes the server hang up, as a server that drops
        # the connection does.
        if address.lower().startswith("cortar@"):
            server.loop.call_soon(server.transport.close)
            return "421 4.3.0 Cerrando"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(r.lower().startswith("lento") for r in envelope.rcpt_tos):
            await asyncio.sleep(0.3)
        self.n += 1
        base = os.path.join(self.carpeta, str(self.n))
        with open(base + ".env.tmp", "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(envelope.mail_from + "\n")
            for r in envelope.rcpt_tos:
                f.write(r + "\n")
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".env.tmp", base + ".env")
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 OK"


class SMTPContado(SMTP):
    carpeta = None

    def connection_made(self, transport):
        # STARTTLS calls this again on the same connection: that one is not counted.
        nueva = self.transport is None
        super().connection_made(transport)
        if nueva:
            with open(os.path.join(self.carpeta, "conexiones"), "a", encoding="utf-8") as f:
                f.write("1\n")


class Controlador(Controller):
    def factory(self):
        return SMTPContado(self.handler, **self.SMTP_kwargs)


def main():
    utf8 = "--utf8" in sys.argv
    argumentos = [a for a in sys.argv if a != "--utf8"]
    puerto = int(argumentos[1])
    carpeta = argumentos[2]
    usuario = argumentos[3] if len(argumentos) > 4 else None
    clave = argumentos[4] if len(argumentos) > 4 else None

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == usuario
              and auth_data.password.decode() == clave)
        return AuthResult(success=ok, handled=False)

    opciones = dict(enable_SMTPUTF8=utf8)
    if usuario is not None:
        opciones.update(authenticator=autenticar, auth_required=True, auth_require_tls=False)
    SMTPContado.carpeta = carpeta
    controlador = Controlador(Guardar(carpeta), hostname="127.0.0.1", port=puerto,
                             server_kwargs=opciones)
    controlador.start()
    # start() connects once itself to see the server answer; that one is not a client's.
    try:
        os.remove(os.path.join(carpeta, "conexiones"))
    except FileNotFoundError:
        pass
    print("LISTO", flush=True)
    signal.signal(signal.SIGTERM, lambda *a: (controlador.stop(), sys.exit(0)))
    while True:
        time.sleep(3600)


main()
