#!/usr/bin/env python3
"""The form controls as a blind user meets them, from outside the app: the real app against the stand-in backend
with demo data, GNOME's screen reader Orca beside it (its speech read through tests/support/orca_speech.py), an
AT-SPI listener on the accessibility bus, and keys pressed with xdotool on a virtual display.

Moments checked, in one run of the app:
  - the password typed at sign-in: no character of it in any event on the bus nor in what Orca says (bullets
    at most), and none in what the field answers;
  - the side bar: the entry of the page shown says it is the current page, the others do not;
  - the drop-down: named by its label before and after a choice, and saying the node chosen;
  - the invoice list: Tab from "Actualiser" reaches the column titles, which say the list's summary; the keyboard
    sorts by "Montant" and Orca says the order ("Montant, tri croissant").

Run inside a private network namespace (the app's backend address is fixed at build time: its port is free
there) and a private D-Bus session with a keyring (scripts/with-keyring); see tests/a11y/CMakeLists.txt.
Usage: controls_speech_test.py APP DEVSERVER BASE_URL
"""
import json, os, re, shutil, subprocess, sys, tempfile, time, urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orca_speech  # noqa: E402

MATRICULE, PASSWORD = "demo", "demo1234"

# A second client on the bus, in its own process (pyatspi needs its main loop): every text change, name and
# description change it is told of, one JSON line each.
LISTENER = r'''
import json, os, signal, sys
import pyatspi
signal.signal(signal.SIGTERM, lambda *_: os._exit(0))  # its main loop would not end on it
out = open(sys.argv[1], "a", buffering=1)
def heard(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:
        role, name = "", ""
    data = event.any_data if isinstance(event.any_data, str) else ""
    out.write(json.dumps({"type": event.type, "role": role, "name": name, "data": data}, ensure_ascii=False) + "\n")
pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert", "object:text-changed:delete",
                                       "object:property-change:accessible-name",
                                       "object:property-change:accessible-description")
out.write(json.dumps({"type": "ready"}) + "\n")
pyatspi.Registry.start()
'''

failures = []


def check(condition, what, detail=""):
    # What was heard is printed either way: the run's log is the record of what a user hears.
    print(("ok   " if condition else "FAIL ") + what + (("\n     " + detail[:2000]) if detail else ""))
    if not condition:
        failures.append(what)


def wait_for(predicate, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


class World:
    """Xvfb, the accessibility bus, the backend, the listener, Orca and the app, stopped in reverse order."""

    def __init__(self, app, devserver, port):
        self.folder = tempfile.mkdtemp(prefix="controls-speech-")
        self.procs = []
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                    pass_fds=(write,))
        os.close(write)
        display = b""
        while not display.endswith(b"\n"):  # the number, then a new line: the server dies if nobody reads it
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        display = display.decode().strip()
        os.close(read)
        self.env["DISPLAY"] = ":" + display
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        # What the session bus starts on demand (the accessibility registry among them) must see the display too.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + self.env["DISPLAY"]], check=True)
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_for(lambda: subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                         "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                        capture_output=True).returncode == 0, 10, "the accessibility bus")

        server = self._start([devserver, "--port", str(port), "--db", self.folder + "/demo.sqlite", "--demo",
                              "--demo-matricule", MATRICULE, "--demo-password", PASSWORD],
                             stdout=subprocess.PIPE, stderr=open(self.folder + "/devserver.log", "w"))
        line = server.stdout.readline().decode().strip()
        if line != "listening on %d" % port:
            raise RuntimeError("the backend did not start: %r" % line)

        self.heard_file = self.folder + "/bus-events.jsonl"
        open(self.heard_file, "w").close()
        self._start(["/usr/bin/python3", "-c", LISTENER, self.heard_file])
        wait_for(lambda: self.heard(0), 15, "the AT-SPI listener")

        self.orca = orca_speech.start_orca(self.folder + "/orca")
        app_env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       XDG_CONFIG_HOME=self.folder + "/config", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8",
                       LANGUAGE="fr")
        app_proc = self._start([app], env=app_env, stdout=open(self.folder + "/app.log", "w"),
                               stderr=subprocess.STDOUT)
        # No window manager on the display: the window gets the keyboard by hand, and the pointer rests on it.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(app_proc.pid)],
                                capture_output=True, text=True, timeout=60).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "mousemove", "--window", window, "5", "5"],
                       check=True, timeout=20)

    def _start(self, command, env=None, **kwargs):
        proc = subprocess.Popen(command, env=env or self.env, **kwargs)
        self.procs.append(proc)
        return proc

    def heard(self, since=None):
        with open(self.heard_file) as f:
            rows = [json.loads(line) for line in f if line.strip()]
        return rows if since is None else rows[since:]

    def stop(self):
        self.orca.stop() if hasattr(self, "orca") else None
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(8)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait(3)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "120"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "150", text], check=True)


def app_root():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Tallyvane":
            return app
    return None


def find(role, name, root=None):
    """The showing object of this role and name, searched breadth first; tables are not walked into."""
    import pyatspi
    root = root or app_root()
    if root is None:
        return None
    queue = [root]
    while queue:
        obj = queue.pop(0)
        try:
            if obj.getRoleName() == role and obj.name == name and obj.getState().contains(pyatspi.STATE_SHOWING):
                return obj
            if obj.getRole() == pyatspi.ROLE_TABLE:
                continue
            queue.extend(child for child in obj if child is not None)
        except Exception:
            continue
    return None


def focus(role, name):
    """Puts the keyboard focus on a control the way assistive technology does (its Component)."""
    obj = wait_for(lambda: find(role, name), 20, "%s %r" % (role, name))
    obj.queryComponent().grabFocus()
    return obj


def joined(said):
    return " | ".join(said)


def main():
    app, devserver, base_url = sys.argv[1:4]
    url = urllib.parse.urlparse(base_url)
    if url.hostname not in ("127.0.0.1", "localhost") or not url.port:
        print("skipped: the app is built for a backend at %s, not on this machine's loopback" % base_url)
        return 77
    for tool in ("Xvfb", "xdotool", "orca"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return 77

    world = World(app, devserver, url.port)
    orca = world.orca
    try:
        # --- Sign-in: the password typed reaches no one.
        focus("text", "Matricule")
        orca.settle()
        type_text(MATRICULE)
        keys("Tab")
        field = wait_for(lambda: find("password text", "Mot de passe"), 10, "the password field")
        wait_for(lambda: field.getState().contains(__import__("pyatspi").STATE_FOCUSED), 5, "the password focus")
        orca.settle()
        orca.mark()
        before = len(world.heard())
        type_text(PASSWORD)
        said = orca.settle(quiet=1.2)
        events = world.heard(before)
        from_field = [e for e in events if e["role"] == "password text" and e["type"].startswith("object:text-changed")]
        check(len([e for e in from_field if e["type"] == "object:text-changed:insert"]) == len(PASSWORD),
              "the listener hears one insertion per character typed", json.dumps(events, ensure_ascii=False))
        check(all(set(e["data"]) <= {"\u2022"} for e in from_field),
              "every insertion on the bus is bullets only", json.dumps(from_field, ensure_ascii=False))
        texts = [e for e in events if e["type"].startswith("object:text-changed")]
        check(not any(c in e["data"] for e in texts for c in PASSWORD)
              and not any("1234" in e["data"] for e in events),
              "no event on the bus carries a character of the password", json.dumps(events, ensure_ascii=False))
        spoken_chars = [s for s in said if s.strip() and s.strip() in PASSWORD]
        check(not spoken_chars and not any(PASSWORD in s for s in said),
              "Orca speaks no character of the password", joined(said))
        text = field.queryText()
        shown = text.getText(0, text.characterCount)
        check(not any(c in shown + field.name + field.description for c in PASSWORD[4:]) and "demo1234" not in shown,
              "the field's text, name and description give nothing away",
              "%r %r %r" % (shown, field.name, field.description))
        keys("Return")

        # --- The side bar: the current page's entry says so.
        focus("page tab", "Tallyvane")
        said = orca.wait(lambda s: "Tallyvane" in joined(s), timeout=8)
        orca.mark()
        keys("Tab")
        said = orca.wait(lambda s: "Facturation" in joined(s), timeout=8)
        check("Facturation" in joined(said) and "Page actuelle" not in joined(said),
              "another entry is not said to be current", joined(said))
        orca.mark()
        keys("shift+Tab")
        said = orca.wait(lambda s: "Page actuelle" in joined(s), timeout=8)
        check("Tallyvane" in joined(said) and "Page actuelle" in joined(said),
              "the entry of the page shown is said to be the current page", joined(said))

        # --- The drop-down keeps its name and says its value.
        orca.mark()
        focus("combo box", "Selectionner un noeud")
        said = orca.wait(lambda s: "Selectionner un noeud" in joined(s), timeout=8)
        check("Selectionner un noeud" in joined(said), "the empty drop-down is named by its label", joined(said))
        orca.mark()
        keys("Down")
        said = orca.settle()
        check(re.search(r"\bMSC\b", joined(said)) is not None, "choosing a node with Down says it", joined(said))
        keys("Tab")
        orca.settle()
        orca.mark()
        keys("shift+Tab")
        said = orca.wait(lambda s: "Selectionner un noeud" in joined(s), timeout=8)
        check("Selectionner un noeud" in joined(said) and re.search(r"\bMSC\b", joined(said)) is not None,
              "after a choice, the drop-down says its label and the node chosen (MSC)", joined(said))

        # --- The invoice list: its summary when the keyboard enters it, and sorting from the keyboard.
        focus("page tab", "Facturation")
        orca.settle()
        keys("space")
        wait_for(lambda: find("push button", "Telecharger les factures"), 20, "the invoice list")
        focus("push button", "Actualiser")
        orca.settle()
        orca.mark()
        keys("Tab")
        said = orca.wait(lambda s: "Total" in joined(s), timeout=8)
        check(re.search(r"\d+ factures.*Total :", joined(said)) is not None,
              "entering the list, the summary line is said", joined(said))
        orca.mark()
        keys("End")
        said = orca.wait(lambda s: "Montant" in joined(s), timeout=6)
        check("Montant" in joined(said), "the arrows move among the column titles", joined(said))
        orca.mark()
        keys("space")
        said = orca.wait(lambda s: "tri croissant" in joined(s), timeout=6)
        check("Montant, tri croissant" in joined(said), "sorting says the order", joined(said))
        orca.mark()
        keys("space")
        said = orca.wait(lambda s: "tri décroissant" in joined(s), timeout=6)
        check("Montant, tri décroissant" in joined(said), "sorting again says the reversed order", joined(said))
    except Exception as error:  # a timeout or a dead process: show what was said so far
        failures.append(repr(error))
        print("FAIL", repr(error))
        print("Orca said:", joined(orca.said(0)))
    finally:
        world.stop()
    if failures:
        print("files kept in", world.folder)
        return 1
    shutil.rmtree(world.folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
