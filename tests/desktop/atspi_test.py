#!/usr/bin/env python3
"""The window as a screen reader meets it: the AT-SPI tree of a running
Velorin read and driven with pyatspi over a real accessibility bus.

Run inside a private session bus on an X server (atspi_test.sh sets that up):
    atspi_test.py VELORIN SCHEME
"""
import configparser
import os
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

VELORIN = SCHEME = None

# Patience for the program and the bus, not a measurement: every wait ends as
# soon as its condition holds.
PATIENCE = 30.0


def wait_for(condition, what):
    deadline = time.monotonic() + PATIENCE
    context = GLib.MainContext.default()
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)


def hex_form(value):
    v = int(value) & 0xFFFFFF
    return "#%02X%02X%02X" % (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)


def scheme_colours(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(path, encoding="cp1252") as f:
        parser.read_file(f)
    return [(name, hex_form(value)) for name, value in parser["Colors"].items()]


def find(root, predicate):
    return pyatspi.findDescendant(root, predicate, True)


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


class AtSpiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The bus and the registry first, so the program's arrival is an
        # event the desktop object hears.
        desktop = pyatspi.Registry.getDesktop(0)
        cls.stderr = tempfile.TemporaryFile()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        cls.process = subprocess.Popen([VELORIN, SCHEME], env=env, stderr=cls.stderr)

        def app():
            for a in desktop:
                if a is not None and a.name == "Velorin" and find(a, lambda x: x.name == "Tree of Life"):
                    return a
            return None

        cls.app = wait_for(app, "the program on the accessibility bus")
        cls.list = find(cls.app, lambda x: x.name == "Tree of Life")
        cls.items = [cls.list.getChildAtIndex(i) for i in range(cls.list.childCount)]
        cls.colours = scheme_colours(SCHEME)
        cls.hex_box = find(cls.app, lambda x: x.name == "HTML color value")

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait()

    def item(self, name):
        return self.items[[n for n, _ in self.colours].index(name)]

    def shown_hex(self):
        return text_of(self.hex_box)

    def selected(self):
        return [i.name for i in self.items if i.getState().contains(pyatspi.STATE_SELECTED)]

    def test_1_items_in_list_order_with_their_colours(self):
        self.assertEqual(self.list.getRole(), pyatspi.ROLE_LIST)
        self.assertEqual([i.name for i in self.items], [n for n, _ in self.colours])
        for item, (name, colour) in zip(self.items, self.colours):
            with self.subTest(name):
                self.assertEqual(item.getRole(), pyatspi.ROLE_LIST_ITEM)
                self.assertEqual(text_of(item), colour)
        self.assertEqual(self.item("Kether").description, "1-Kether, Crown")

    def test_2_actions_select_as_the_arrow_keys_do(self):
        colours = dict(self.colours)
        for name in ("Path25", "Malkuth", "Chokmah"):
            with self.subTest(name):
                action = self.item(name).queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                self.assertIn("Press", names)
                self.assertTrue(action.doAction(names.index("Press")))
                wait_for(lambda: self.selected() == [name], name + " selected")
                self.assertEqual(self.shown_hex(), colours[name])
                self.assertTrue(find(self.app, lambda x: x.name == name and
                                     x.getRole() == pyatspi.ROLE_LABEL))
        # Choosing is not a change: every colour is still the loaded one.
        self.assertEqual([text_of(i) for i in self.items], [c for _, c in self.colours])

    def test_2b_select_child_selects_as_the_arrow_keys_do(self):
        colours = dict(self.colours)
        selection = self.list.querySelection()
        for name in ("Hod", "Path13", "Kether"):
            with self.subTest(name):
                index = [n for n, _ in self.colours].index(name)
                self.assertTrue(selection.selectChild(index))
                wait_for(lambda: self.selected() == [name], name + " selected")
                self.assertEqual(self.shown_hex(), colours[name])
                self.assertEqual(selection.nSelectedChildren, 1)
                self.assertEqual(selection.getSelectedChild(0), self.items[index])
                self.assertTrue(selection.isChildSelected(index))
                self.assertFalse(selection.isChildSelected((index + 1) % 32))
        # A figure is always selected; there is nothing to clear.
        self.assertFalse(selection.clearSelection())
        self.assertFalse(selection.deselectChild([n for n, _ in self.colours].index("Kether")))
        self.assertFalse(selection.selectChild(32))
        self.assertEqual(self.selected(), ["Kether"])
        self.assertEqual([text_of(i) for i in self.items], [c for _, c in self.colours])

    def test_3_grab_focus_moves_the_diagram_focus(self):
        item = self.item("Geburah")
        self.assertTrue(item.queryComponent().grabFocus())
        wait_for(lambda: item.getState().contains(pyatspi.STATE_FOCUSED), "Geburah focused")
        self.assertEqual(self.selected(), ["Geburah"])
        self.assertEqual(self.shown_hex(), dict(self.colours)["Geburah"])

    def test_4_paste_sends_the_change_of_the_element(self):
        colours = dict(self.colours)
        source, target = "Netzach", "Chesed"
        self.assertNotEqual(colours[source], colours[target])
        self.assertTrue(self.item(source).queryComponent().grabFocus())
        wait_for(lambda: self.selected() == [source], source + " selected")
        self.key_chord("c")

        changes = []

        def listen(event):
            if event.source == self.item(target):
                changes.append((event.type, event.any_data))

        pyatspi.Registry.registerEventListener(listen, "object:text-changed")
        try:
            self.assertTrue(self.item(target).queryAction().doAction(0))
            wait_for(lambda: self.selected() == [target], target + " selected")
            self.key_chord("v")
            wait_for(lambda: text_of(self.item(target)) == colours[source], "the pasted colour")
            wait_for(lambda: any(t.endswith("insert") and d == colours[source] for t, d in changes),
                     "the change event of " + target)
        finally:
            pyatspi.Registry.deregisterEventListener(listen, "object:text-changed")
        self.assertIn("delete", [t.split(":")[-1] for t, _ in changes])
        self.assertEqual(self.shown_hex(), colours[source])
        self.stderr.seek(0)
        self.assertNotIn(b"ValueChanged event and no ValueInterface", self.stderr.read())

    # Key codes of the X server's default (evdev) keyboard map.
    KEYCODES = {"control": 37, "c": 54, "v": 55}

    def key_chord(self, letter):
        """Ctrl+letter through the registry's device event controller."""
        control = self.KEYCODES["control"]
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(self.KEYCODES[letter], None, pyatspi.KEY_PRESSRELEASE)
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_RELEASE)


if __name__ == "__main__":
    VELORIN, SCHEME = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
