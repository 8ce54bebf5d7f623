#!/usr/bin/python3
"""What a screen reader hears of the program: its controls' roles and names over AT-SPI.

Run inside a session bus of its own (dbus-run-session), which starts the accessibility bus when
it is first asked for; starts the program (argv[1], with the environment given), reads the main window's controls, presses "CFG"
through AT-SPI, reads the SMTP dialog's controls, and prints one JSON object:
{"main": [[role, name, caption], ...], "dialog": [...]}, where caption is the label a screen
reader reads with the control ("labelled by").
"""
import json
import os
import subprocess
import sys
import time

import pyatspi

CONTROLS = {"text", "password text", "combo box", "check box", "push button", "slider",
            "spin button", "filler", "panel", "label"}


def wait_for(find, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit("timed out")


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(app, role, name):
    for child in app:
        if child is not None and child.getRoleName() == role and child.name == name:
            return child
    return None


def label_of(node):
    """The caption a screen reader reads with the control (its "labelled by" relation)."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            return relation.getTarget(0).name
    return ""


def controls(node, found):
    for child in node:
        if child is None:
            continue
        role = child.getRoleName()
        # A control the user reaches: it takes the focus, or it is a line the program writes.
        focusable = child.getState().contains(pyatspi.STATE_FOCUSABLE)
        if role in CONTROLS and (focusable or child.name) and (focusable or role != "label"):
            found.append([role, child.name, label_of(child)])
        controls(child, found)
    return found


def find(node, role, name):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        inner = find(child, role, name)
        if inner is not None:
            return inner
    return None


def main():
    program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    try:
        app = wait_for(lambda: application(program.pid), 30)
        # A plain top-level widget is a "filler" to Qt's bridge.
        main_window = wait_for(lambda: window(app, "filler", "Lorvex"), 30)
        result = {"main": controls(main_window, [])}
        cfg = find(main_window, "push button", "CFG")
        cfg.queryAction().doAction(0)
        dialog = wait_for(lambda: window(app, "dialog", "SMTP Configuration"), 30)
        result["dialog"] = controls(dialog, [])
        print(json.dumps(result))
    finally:
        program.terminate()
        try:
            program.wait(20)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


main()
