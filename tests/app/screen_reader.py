#!/usr/bin/python3
# Reads the settings dialog of a real userprop-host as a screen reader does: over the AT-SPI bus,
# with the screen reader switch on, from the names, roles, relations and text the toolkit exports.
#   /usr/bin/python3 screen_reader.py PATH/TO/userprop-host
# It starts an X server and a session bus of its own (xvfb-run -a, dbus-run-session) and runs
# itself again inside them.
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

WAIT_SECONDS = 60
# The inner run's answer when the display xvfb-run gave it was not its own: xvfb-run -a can pick a
# display that another program's X server takes at the same moment.
DISPLAY_TAKEN = 75
ATTEMPTS = 3
# A folder of the exchange page, which is not shown while the dialog opens: its edit must say it all
# the same.
EXPORT_FOLDER = "C:\\Обмен\\УФК\\Экспорт\\"
# A value the site locks in its policy file: its check box must say who decided and why.
LOCKED_BOX = "Показывать всплывающие подсказки в ячейках списков"
LOCK_SAYS = "Задано администратором: Подсказки включены приказом № 12"
INPUT_ROLES = {"combo box", "text", "password text", "spin button", "tree", "check box", "radio button", "push button"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def switch_screen_reader_on():
    # What a screen reader does when it starts; applications that watch the switch export their
    # accessibility tree from then on.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    value = GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True)))
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set", value, None,
                  Gio.DBusCallFlags.NONE, -1, None)


def start_host(host, folder, errors):
    data = os.path.join(folder, "userprop")
    os.makedirs(data, mode=0o700)
    with open(os.path.join(data, "client.ini"), "w", encoding="utf-8") as ini:
        ini.write(f"[Pelk2ClientParams]\nUFKExportFolder={EXPORT_FOLDER}\n")
    site = os.path.join(folder, "site")
    os.makedirs(os.path.join(site, "userprop"))
    with open(os.path.join(site, "userprop", "policy.ini"), "w", encoding="utf-8") as policy:
        policy.write("[Locked]\nClientParams/GridShowToolTips=Подсказки включены приказом № 12\n")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=os.path.join(folder, "data"),
                       XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_CONFIG_DIRS=site)
    environment.pop("USERPROP_REGISTRY", None)
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return subprocess.Popen([host, "--data-dir", data], env=environment, stderr=errors)


def host_errors(errors):
    errors.seek(0)
    return errors.read().decode(errors="replace")


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find_dialog(process, errors):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if process.poll() is not None:
            said = host_errors(errors)
            print(said, file=sys.stderr)
            if "could not connect to display" in said:
                sys.exit(DISPLAY_TAKEN)
            sys.exit(f"userprop-host ended before its dialog appeared (exit code {process.returncode})")
        for application in children(Atspi.get_desktop(0)):
            if application.get_process_id() != process.pid:
                continue
            for window in children(application):
                if window.get_name() == "Параметры пользователя" and window.get_child_count() > 0:
                    return window
        time.sleep(0.2)
    sys.exit("no window «Параметры пользователя» of userprop-host reached the accessibility bus")


def descendants(node):
    for child in children(node):
        yield child
        # A combo box's list and the tree's rows are entries, not controls.
        if child.get_role_name() not in ("combo box", "tree"):
            yield from descendants(child)


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def labelled_by(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


def entries_of(box):
    return [entry.get_name() for child in children(box) for entry in children(child)]


def read(dialog):
    controls = [(node.get_role_name(), node.get_name(), node) for node in descendants(dialog)]
    for role, name, node in controls:
        if role in INPUT_ROLES:
            check(name.strip() != "", f"a {role} without a name (text {text_of(node)!r})")

    def named(role, name):
        return [node for r, n, node in controls if r == role and n == name]

    check(named("tree", "Разделы настроек"), "the tree of pages is not named «Разделы настроек»")
    check(named("text", "Поиск настройки"), "the search field is not named «Поиск настройки»")
    defaults = named("push button", "Значения по умолчанию")
    check(defaults, "no push button «Значения по умолчанию»")
    check(defaults and defaults[0].get_description() == "Вернуть значения по умолчанию на этой странице",
          "«Значения по умолчанию» does not say what it does")
    # The colour boxes of the first page say their labels, never the colour they hold.
    colour_boxes = sorted(n for r, n, node in controls if r == "combo box" and node.get_state_set().contains(Atspi.StateType.SHOWING))
    check(colour_boxes == sorted(["Колонки нередактируемой сетки", "Доступные для изменения", "Недоступные для изменения",
                                  "Цвет фона", "Цвет текста", "Цвет панели неактуального фильтра (списки документов)",
                                  "Линии сетки"]), f"the colour boxes on screen say {colour_boxes}")
    # Every entry of a colour box is read out by its Russian name; a Latin letter in one is an
    # English name left over. The other combo boxes (the format pages' «Выгружать КОФК») list two.
    colour_lists = [(node.get_name(), entries_of(node)) for r, n, node in controls if r == "combo box"]
    colour_lists = [(name, entries) for name, entries in colour_lists if len(entries) > 2]
    check(len(colour_lists) == 12, f"{len(colour_lists)} colour boxes found, 12 expected")
    for name, entries in colour_lists:
        check(len(entries) == 51 and entries[0] == "Другой…", f"«{name}» lists {entries[:3]}… ({len(entries)} entries)")
        latin = [entry for entry in entries if any("a" <= c.lower() <= "z" for c in entry)]
        check(not latin, f"«{name}» reads out entries that are not Russian: {latin}")
    background = named("combo box", "Цвет фона")
    check(background and "Цвет фона" in labelled_by(background[0]), "«Цвет фона» is not labelled by its label")
    check(named("panel", "Нижний колонтитул сетки"), "the group «Нижний колонтитул сетки» is not exported")
    interval = named("text", "Интервал между нажатиями клавиш при поиске в колонке (сек)")
    check(interval and text_of(interval[0]) == "2", "the search interval does not say its number 2")
    check(named("radio button", "Всегда обновлять"), "the update choices are not radio buttons")
    export = named("text", "Директория экспорта:")
    check(export and not export[0].get_state_set().contains(Atspi.StateType.SHOWING),
          "the exchange page's export folder is not there, or on screen")
    check(export and text_of(export[0]) == EXPORT_FOLDER,
          f"the export folder of a page not shown says {text_of(export[0]) if export else None!r}")
    # The locked value: greyed, and both it and the lock mark beside it say why.
    locked = named("check box", LOCKED_BOX)
    check(locked and locked[0].get_description() == LOCK_SAYS,
          f"the locked check box says {locked[0].get_description() if locked else None!r}")
    check(locked and not locked[0].get_state_set().contains(Atspi.StateType.ENABLED), "the locked check box can be changed")
    marks = [node for r, n, node in controls if n == "Замок" and node.get_description() == LOCK_SAYS]
    check(marks, "no lock mark says why the value is locked")
    for part in ("text", "push button"):
        check(named(part, "Сертификат для аутентификации:"), f"the certificate lookup has no {part} named by its label")
    return named("push button", "Отмена")


def wait_for(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


def search_is_heard(dialog):
    # Typed into the search field as a screen reader user's keyboard would: the found nodes say how
    # many controls they found, and the field says what a typo was taken for.
    fields = [node for node in descendants(dialog) if node.get_role_name() == "text" and node.get_name() == "Поиск настройки"]
    trees = [node for node in descendants(dialog) if node.get_role_name() == "tree"]
    check(fields and trees, "no search field or no tree to search with")
    if not fields or not trees:
        return
    field, tree = fields[0], trees[0]

    def node_names():
        return [node.get_name() for node in children(tree)]

    def search(text):
        check(Atspi.EditableText.set_text_contents(field, text), f"the search field did not take «{text}»")

    search("папка")
    heard = wait_for(lambda: "Exchange, 15 совпадений" in node_names() and node_names())
    check(heard, f"a search for «папка» is heard as {node_names()}")
    check("Обновление клиентской части, 1 совпадение" in node_names(), f"the update page is heard as {node_names()}")
    search("сертефикат")
    said = wait_for(lambda: field.get_description() == "Возможно, вы искали: сертификат")
    check(said, f"a typo is heard as «{field.get_description()}»")
    check("Обмен с СЭДО, 2 совпадения" in node_names(), f"a search with a typo is heard as {node_names()}")
    search("")
    check(wait_for(lambda: "Exchange" in node_names()), f"the whole tree is not heard again: {node_names()}")


def run_outside(host):
    tools = {tool: shutil.which(tool) for tool in ("xvfb-run", "dbus-run-session")}
    for tool, path in tools.items():
        if not path:
            sys.exit(f"{tool} is missing: scripts/install-deps.sh installs it")
    for _ in range(ATTEMPTS):
        # Displays are searched from a random start, away from where other runs start theirs.
        code = subprocess.call([tools["xvfb-run"], "-a", "-n", str(random.randrange(100, 1000)),
                                "-s", "-screen 0 1280x1024x24", tools["dbus-run-session"], "--",
                                sys.executable, os.path.abspath(__file__), "--inside", host])
        if code != DISPLAY_TAKEN:
            sys.exit(code)
    sys.exit(f"no display of its own after {ATTEMPTS} attempts of xvfb-run -a")


def main():
    if len(sys.argv) == 2:
        run_outside(os.path.abspath(sys.argv[1]))
    if len(sys.argv) != 3 or sys.argv[1] != "--inside":
        sys.exit("usage: screen_reader.py PATH/TO/userprop-host")
    if not os.environ.get("DISPLAY"):
        sys.exit("no X display: xvfb-run did not give one")
    switch_screen_reader_on()
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryFile() as errors:
        process = start_host(sys.argv[2], folder, errors)
        try:
            dialog = find_dialog(process, errors)
            cancel = read(dialog)
            search_is_heard(dialog)
            check(cancel, "no button «Отмена»")
            if cancel:
                # Closing the dialog the way a screen reader user does it: the button's action.
                Atspi.Action.do_action(cancel[0], 0)
                try:
                    check(process.wait(WAIT_SECONDS) == 0, f"userprop-host exited with {process.returncode}")
                except subprocess.TimeoutExpired:
                    check(False, "«Отмена» pressed over AT-SPI did not close the dialog")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        said = host_errors(errors)
        if failures and said:
            print(said, file=sys.stderr)
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print("The dialog reads well over AT-SPI")


main()
