#!/usr/bin/env python3
"""A loopback stand-in for the few backend calls of bench/a11y_memory/run: sign-in, the user, a list of
forty invoices (one partner each, so that each row has a cell of its own name) and each invoice. Prints
"listening on PORT" once it accepts connections."""
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def invoice(number):
    return {"_id": f"f{number}", "id": str(number), "idOp": "op1", "origine": f"Opérateur {number:02d}", "destination": "Vantelco",
            "service": "Voix", "mois": "2024-01", "devise": "EUR", "type": "call", "nombreCall": 120 + number,
            "volume": 300.5, "tarif": 0.5, "montant": 150000.0 + number,
            "address": {"_id": "a1", "id": 1, "idOp": "op1", "nompOpInc": "Orange SA", "adresse": "Rue 12, Plateau"}}


ROUTES = {
    "/api/v1/authenticate": {"_id": "u1", "accessToken": "tok-bench"},
    "/api/v1/users/u1": {"matricule": "demo", "fullName": "Awa Kone", "phoneNumber": "0700000000",
                         "isFemale": True, "_id": "u1"},
    "/api/v1/factures": [invoice(n) for n in range(1, 41)],
}


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        body = ROUTES.get(path)
        if body is None and path.startswith("/api/v1/facture/f"):
            body = invoice(int(path.rsplit("f", 1)[1]))
        status = 200 if body is not None else 404
        data = json.dumps(body if body is not None else {"code": "not_found"}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(f"listening on {server.server_address[1]}", flush=True)
server.serve_forever()
