#!/usr/bin/python3
"""A real SMTP server for the mail tests, on 127.0.0.1.

    smtp-prueba.py PORT FOLDER [USER PASSWORD]

Every message accepted is written whole to FOLDER as <n>.eml, with its envelope in <n>.env
(MAIL FROM on the first line, one RCPT TO per line after it). With USER and PASSWORD the
server offers AUTH PLAIN/LOGIN and refuses mail without a good login. Prints LISTO once it
listens and runs until it is killed.
"""
import os
import signal
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Guardar:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.carpeta, str(self.n))
        with open(base + ".env.tmp", "w", encoding="utf-8") as f:
            f.write(envelope.mail_from + "\n")
            for r in envelope.rcpt_tos:
                f.write(r + "\n")
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".env.tmp", base + ".env")
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 OK"


def main():
    puerto = int(sys.argv[1])
    carpeta = sys.argv[2]
    usuario = sys.argv[3] if len(sys.argv) > 4 else None
    clave = sys.argv[4] if len(sys.argv) > 4 else None

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == usuario
              and auth_data.password.decode() == clave)
        return AuthResult(success=ok, handled=False)

    opciones = {}
    if usuario is not None:
        opciones = dict(authenticator=autenticar, auth_required=True, auth_require_tls=False)
    controlador = Controller(Guardar(carpeta), hostname="127.0.0.1", port=puerto,
                             server_kwargs=opciones)
    controlador.start()
    print("LISTO", flush=True)
    signal.signal(signal.SIGTERM, lambda *a: (controlador.stop(), sys.exit(0)))
    while True:
        time.sleep(3600)


main()
