"""The application as a blind clerk meets it: the real executable on a display of its own (Xvfb), the stand-in
backend with its demo data, GNOME's screen reader Orca beside it, and keys typed from outside (xdotool).

Run by tests/a11y/run, which gives it a private network (the address the application was built for is then
free for the stand-in backend) and a private D-Bus session with an unlocked keyring. Everything started here
stops with the session. Orca speaks the language of the environment it is given; with
TALLYVANE_A11Y_ORCA_LANGUAGE=fr it speaks French as the clerks have it (LANG=fr_FR.UTF-8, LANGUAGE=fr), whatever
the machine's locale. What the run leaves (Orca's speech and debug log, the programs' logs) stays in
TALLYVANE_A11Y_OUT for diagnosis.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import orca_speech  # noqa: E402

import pyatspi  # noqa: E402

MATRICULE = "demo"
PASSWORD = "demo1234"
# ctest reads this exit status as "skipped".
SKIPPED = 77


def _env(name):
    value = os.environ.get(name)
    if not value:
        raise SystemExit(f"{name} is not set: run the test through ctest (tests/a11y/run)")
    return value


class Session:
    """One run: display, accessibility bus, stand-in backend, application and Orca."""

    def __init__(self, name):
        self.language = os.environ.get("TALLYVANE_A11Y_ORCA_LANGUAGE", "")
        if self.language == "fr":
            # Orca and everything else started here: a locale category set for all would hide LANGUAGE from it.
            for variable in ("LC_ALL", "LC_MESSAGES"):
                os.environ.pop(variable, None)
            os.environ.update({"LANG": "fr_FR.UTF-8", "LANGUAGE": "fr"})
            name += "_fr"
        self.out = os.path.join(_env("TALLYVANE_A11Y_OUT"), name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.files = os.path.join(self.out, "files")
        os.makedirs(self.files)
        self._procs = []
        url = urllib.parse.urlsplit(_env("TALLYVANE_BASE_URL"))
        if url.hostname not in ("127.0.0.1", "localhost") or not url.port:
            print(f"SKIP: the application was built for {url.netloc}, not a loopback port")
            raise SystemExit(SKIPPED)
        self.port = url.port
        self._display()
        self._accessibility_bus()
        self.start_backend()
        self._app()
        self.orca = orca_speech.start_orca(os.path.join(self.out, "orca"))
        self.app = self._application()
        self._focus_window(self.window)
        self.orca.settle()

    # --- the world around the application ---------------------------------------------------------------

    def spawn(self, args, log, env=None, stdout=None, pass_fds=()):
        """Starts a program that stops with the session; its output goes to the log file named."""
        proc = subprocess.Popen(args, env=env, stdout=stdout or open(os.path.join(self.out, log), "w"),
                                stderr=subprocess.STDOUT if stdout is None else open(os.path.join(self.out, log), "w"),
                                pass_fds=pass_fds, preexec_fn=orca_speech._die_with_parent)
        self._procs.append(proc)
        return proc

    def _display(self):
        """A virtual screen of its own. Xvfb says which display it took once it listens, yet a client has been
        seen refused on it right after ("could not connect to display :0") when another run had just left:
        the screen is used only once a client has reached it, and started again if none can."""
        for attempt in range(1, 4):
            read, write = os.pipe()
            xvfb = self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                              f"xvfb-{attempt}.log", pass_fds=(write,))
            os.close(write)
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read, 16)
                if not chunk:
                    raise RuntimeError(f"Xvfb did not start; see {self.out}/xvfb-{attempt}.log")
                number += chunk
            os.close(read)
            display = ":" + number.decode().strip()
            deadline = time.time() + 10
            while time.time() < deadline and xvfb.poll() is None:
                if subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                                  capture_output=True).returncode == 0:
                    os.environ["DISPLAY"] = display
                    return
                time.sleep(0.1)
            xvfb.kill()
            xvfb.wait()
        raise RuntimeError(f"no client could reach the virtual screen; see {self.out}/xvfb-*.log")

    def _accessibility_bus(self):
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "atspi.log")
        deadline = time.time() + 20
        while subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.a11y.Bus.GetAddress"], capture_output=True).returncode != 0:
            if time.time() > deadline:
                raise RuntimeError("no accessibility bus")
            time.sleep(0.1)

    def start_backend(self):
        """The stand-in backend with its demo data (account demo / demo1234), on the port the app was built for."""
        self.backend = self.spawn([_env("TALLYVANE_DEVSERVER"), "--port", str(self.port),
                                    "--db", os.path.join(self.out, "backend.sqlite"), "--demo",
                                    "--demo-matricule", MATRICULE, "--demo-password", PASSWORD],
                                   "backend.log", stdout=subprocess.PIPE)
        line = self.backend.stdout.readline().decode().strip()
        if line != f"listening on {self.port}":
            raise RuntimeError(f"the stand-in backend did not start: {line!r}")

    def stop_backend(self):
        self.backend.send_signal(signal.SIGTERM)
        self.backend.wait(10)

    def _app(self):
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "XDG_CONFIG_HOME": os.path.join(self.out, "config"), "LANG": "fr_FR.UTF-8",
                    "LC_ALL": "fr_FR.UTF-8", "LANGUAGE": "fr"})
        env.pop("QT_LOGGING_RULES", None)
        self.process = self.spawn([_env("TALLYVANE_APP")], "app.log", env=env)
        self.window = self._wait_window(lambda ids: ids[:1], "the application's window")

    def _windows(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        return [w for w in found if self._mapped_size(w)]

    @staticmethod
    def _mapped_size(window):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
        return "Geometry:" in geometry and "Geometry: 1x1" not in geometry

    def _wait_window(self, pick, what, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            chosen = pick(self._windows())
            if chosen:
                return chosen[0]
            if self.process.poll() is not None:
                raise RuntimeError(f"the application ended ({self.process.returncode}); see {self.out}/app.log")
            time.sleep(0.1)
        raise RuntimeError(f"no {what} appeared")

    def _focus_window(self, window):
        # No window manager on this display: the test gives the keyboard to a window as one would.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)

    def _application(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    pass
            time.sleep(0.2)
        raise RuntimeError("the application is not on the accessibility bus")

    def close(self):
        self.orca.stop()
        for proc in reversed(self._procs):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(self._procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()

    # --- the keyboard ---------------------------------------------------------------------------------------

    def key(self, *keys, settle=True):
        """Presses keys ("Tab", "shift+Tab", "space", "alt+Left"), then waits until Orca has finished talking."""
        self.orca.mark()
        subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)
        # Orca may take a moment to start talking: wait for its first words a little, then for quiet.
        return self.orca.wait(bool, timeout=1.5, quiet=0.5) if settle else []

    def type(self, text):
        self.orca.mark()
        subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
        return self.orca.settle(quiet=0.5)

    def speech(self, pred, timeout=10.0):
        """Waits until what Orca said since the last key satisfies pred (given the whole text); returns it. Fails
        when it never does: a moment that was not heard, or heard otherwise, is not passed in silence."""
        said = " | ".join(self.orca.wait(lambda said: pred(" | ".join(said)), timeout=timeout))
        if not pred(said):
            raise AssertionError(f"not heard within {timeout} s; Orca said: {said!r}")
        return said

    def dialog(self, what):
        """Waits for a window of the application other than the main one (a dialog that opened) and gives it the
        keyboard, as a window manager does; returns its id."""
        dialog = self._wait_window(lambda ids: [w for w in ids if w != self.window], what)
        self._focus_window(dialog)
        return dialog

    def _gone(self, window, timeout):
        """Whether the window closes within the timeout. Once missing, it is looked for again a moment later: a
        search of the display's windows may come back empty while the program redraws."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if window not in self._windows():
                time.sleep(0.3)
                if window not in self._windows():
                    return True
            time.sleep(0.1)
        return False

    def dialog_closed(self, dialog, timeout=5):
        """Waits until the dialog's window is gone, then gives the keyboard back to the main window."""
        if not self._gone(dialog, timeout):
            raise AssertionError("the dialog did not close")
        self._focus_window(self.window)

    def file_dialog(self, path):
        """Answers the file dialog that opened: types the path in its name field and presses Enter."""
        dialog = self.dialog("file dialog")
        time.sleep(0.5)  # the dialog reads its folder before it takes keys
        subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "50", path], check=True)
        # Orca has gone through the dialog's many events of the typing before it closes, as when a person
        # types: a screen reader flooded with events drops what shows meanwhile.
        self.orca_idle()
        self.orca.mark()
        # The first Return may only take the completion the dialog offers for a folder that exists.
        for _ in range(3):
            subprocess.run(["xdotool", "key", "Return"], check=True)
            if self._gone(dialog, 3):
                break
        else:
            raise RuntimeError("the file dialog did not close")
        # The window manager's part: the main window gets the keyboard back.
        self._focus_window(self.window)

    def orca_idle(self, quiet=1.0, timeout=40):
        """Waits until Orca has handled every event it received (its debug log stops growing)."""
        end = time.time() + timeout
        last, since = -1, time.time()
        while time.time() < end:
            size = os.path.getsize(self.orca.debug)
            if size != last:
                last, since = size, time.time()
            elif time.time() - since >= quiet:
                return
            time.sleep(0.1)

    # --- what the accessibility bus says ---------------------------------------------------------------------

    # Orca's own record of the events it received: "object:state-changed:focused for [push button | Imprimer] in
    # [application | Tallyvane] (1, ...". Qt marks more than the control with the keyboard as focused in its tree
    # (the current tab of any tab bar), so the events, not the tree, tell where the focus is.
    _FOCUS_EVENT = re.compile(r"EVENT MANAGER: object:state-changed:focused for \[(.*?) \| (.*?)\] "
                              r"in \[application \| [^\]]*\] \((\d)")

    def focused(self):
        """(role name, accessible name) of the control with the focus, as Orca was told; None when the focus
        left a control for none. A table is one stop: its cells never hold the focus themselves."""
        current = None
        with open(self.orca.debug, errors="replace") as log:
            for line in log:
                if "object:state-changed:focused for" not in line:
                    continue
                found = self._FOCUS_EVENT.search(line)
                if not found:
                    continue
                stop = (found.group(1), found.group(2))
                if found.group(3) == "1":
                    current = stop
                elif current == stop:
                    current = None
        return current

    def stop(self):
        """The control with the focus now (see focused()), kept in self.stops; when the session walks the tree,
        the object is also looked for in the tree, as a tool that walks it would (see find_focused)."""
        stop = self.focused()
        self.stops.append(stop)
        if self.walks_tree and stop:
            self.walked.append((stop, find_focused(self.app, *stop)))
        return stop

    walks_tree = False


# --- the tree, as assistive technology walks it ------------------------------------------------------------

def find_focused(app, role, name):
    """Walks the accessible tree from the application, as Accerciser or a screen reader's flat review does, and
    returns the path of the object of this role and name in the focused state, None if it is nowhere. Only what is
    shown is walked: what the user works in is shown, and so is every object around it."""
    def walk(obj, depth):
        try:
            states = obj.getState()
            if not states.contains(pyatspi.STATE_SHOWING) and depth > 1:
                return None
            here = f"{obj.getRoleName()} | {obj.name}"
            if obj.getRoleName() == role and obj.name == name and states.contains(pyatspi.STATE_FOCUSED):
                return [here]
            children = [child for child in obj if child is not None]
        except Exception:  # noqa: BLE001 - gone meanwhile: not where the focus is
            return None
        for child in children:
            found = walk(child, depth + 1)
            if found:
                return [here] + found
        return None

    found = walk(app, 0)
    return " > ".join(found) if found else None


# --- moving around ------------------------------------------------------------------------------------------

def is_stop(stop, name=None, role=None):
    """Whether the stop is the control of that name (any name when None) and role name. A side-bar entry is found
    by its label, whether or not it is the entry of the page shown ("Facturation, page actuelle")."""
    return bool(stop) and (name is None or stop[1] in (name, f"{name}, page actuelle")) \
        and (role is None or stop[0] == role)


def tab_to(session, name, role=None, backwards=False, limit=20):
    """Presses Tab (or Shift+Tab) until the control of that name (and role name) has the focus; returns what
    Orca said on the last press. Every stop on the way is kept in session.stops."""
    if is_stop(session.focused(), name, role):
        return ""
    for _ in range(limit):
        said = session.key("shift+Tab" if backwards else "Tab")
        if is_stop(session.stop(), name, role):
            return " | ".join(said)
    raise AssertionError(f"no stop named {name!r} within {limit} presses; stops: {session.stops[-limit:]}")


def open_invoice_list(session):
    """Signs in from the login page and opens the invoice list from the side bar, with the keyboard alone; returns
    what Orca said as the list opened."""
    tab_to(session, "Matricule")
    session.type(MATRICULE)
    tab_to(session, "Mot de passe")
    session.type(PASSWORD)
    tab_to(session, "Se connecter")
    session.key("space", settle=False)
    session.speech(lambda t: "Selectionner un noeud" in t or "Telecharger" in t, timeout=15)
    tab_to(session, "Tallyvane", role="page tab", backwards=True)
    tab_to(session, "Facturation", role="page tab")
    session.key("space", settle=False)
    return session.speech(lambda t: "Type de facture" in t, timeout=15)


def unnamed(stops):
    """The stops that a screen reader cannot name, or where the focus was lost (no control, or a whole page)."""
    return [s for s in stops if s is None or not s[1].strip() or s[0] in ("filler", "panel", "frame", "window")]


# --- a table of moments -----------------------------------------------------------------------------------------

class Rows:
    """Moments run in order in one session, each a function of the session; a failed row is reported and the
    next one still runs."""

    def __init__(self):
        self.rows = []

    def __call__(self, title):
        def register(function):
            self.rows.append((title, function))
            return function
        return register

    def run(self, session):
        failures = 0
        for title, function in self.rows:
            start = len(session.orca.entries(0))
            try:
                function(session)
                outcome, detail = "PASS", ""
            except Exception as error:  # noqa: BLE001 - a row's failure is reported, the next row still runs
                outcome, detail = "FAIL", f"\n      {type(error).__name__}: {error}"
                failures += 1
            spoken = " | ".join(e["text"] for e in session.orca.entries(start))
            print(f"{outcome}: {title}{detail}\n      Orca: {spoken}", flush=True)
        return failures


def main(name, rows):
    session = Session(name)
    session.stops = []
    session.walked = []
    try:
        failures = rows.run(session)
    finally:
        session.close()
    print(f"{len(rows.rows)} moments, {failures} failed; files in {session.out}")
    sys.exit(1 if failures else 0)
