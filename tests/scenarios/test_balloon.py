"""VORNABalloon.exe as the user sees it: each kind of balloon in both
template sets, its place, styles and colours on the screen; a newer
balloon closing the older one, "/q", the time-out, the drawn close button
under the mouse, the keyboard, and the untrusted-file notice ("/fnt").

Wine enumerates no "メイリオ" unless a font of that family is installed
(fonts.meiryo_installed), so without it the program chooses the
ＭＳ Ｐゴシック templates, as on a machine without Meiryo."""

import time

import balloons
from balloons import (CANNOT_RUN, CLOSE, CLOSE_BUTTON_FILLS, COMPLETED, HEADER, KINDS, MARGIN,
                      RESTART_NEEDED, STARTED, STARTED_WITH_NOTE, Balloon, blend, look, near)
from fonts import meiryo_installed
from notices import close_notice, notice_message

NAME = "テスト モジュール 1.0"
# How long a test watches a window that must not close by itself: many
# times the driver's time-out.
SHORT_AUTO_CLOSE_MS = "1000"
STAYS_S = 3.0

# Colours on the screen: gradients and anti-aliased outlines are allowed a
# few steps of rounding.
TOLERANCE = 8


def _assert_window_of_template(wine, window, kind, meiryo):
    template = kind.template(meiryo)
    units, pixels = balloons.template_size(wine, template)
    assert units == (204, kind.height(meiryo)), (template, units)
    assert window.size == pixels, (template, window.size, pixels)
    assert set(window.children) == set(kind.controls), (template, window.children)
    assert window.fact("frames") == 1 and window.fact("windows") == 1, window.facts


def _assert_placed_topmost_and_not_activated(window):
    left, top, right, bottom = window.rect
    work_left, work_top, work_right, work_bottom = window.facts["work"]
    assert (right, bottom) == (work_right - MARGIN, work_bottom - MARGIN), window.facts
    assert work_left <= left and work_top <= top, window.facts
    assert window.fact("topmost") == 1 and window.fact("noactivate") == 1, window.facts
    assert window.fact("foreground") == 0, window.facts
    assert window.fact("alpha") == 255, window.facts


def _assert_colours(wine, window, kind):
    screen = wine.screen()
    left, top, right, bottom = window.rect
    middle_x, middle_y = (left + right) // 2, (top + bottom) // 2
    header_left, header_top, header_right, header_bottom = window.children[HEADER]
    height = header_bottom - header_top
    # The header's gradient above and below its texts.
    for row in (3, height - 2):
        seen = screen.pixel(middle_x, header_top + row)
        expected = blend(kind.header_top, kind.header_bottom, row / height)
        assert near(seen, expected, TOLERANCE), (kind.option, "header", row, seen, expected)
    # The outline on the bottom, left and right edges.
    for x, y in ((middle_x, bottom - 1), (left, middle_y), (right - 1, middle_y)):
        assert near(screen.pixel(x, y), kind.border, TOLERANCE), \
            (kind.option, "border", (x, y), screen.pixel(x, y))
    # The rounded corners show the desktop, as just left of the window.
    desktop = screen.pixel(left - 1, middle_y)
    for x, y in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
        assert screen.pixel(x, y) == desktop, (kind.option, "corner", (x, y))
    assert screen.pixel(left + 12, top + 12) != desktop


def _show_every_kind(wine, meiryo, extra=()):
    """Shows each kind in turn, each start closing the one before."""
    previous = None
    for kind in KINDS:
        balloon = Balloon(wine, kind.option, NAME, *extra)
        if previous is not None:
            assert previous.exit_code() == 0
        window = look(wine)
        _assert_window_of_template(wine, window, kind, meiryo)
        _assert_placed_topmost_and_not_activated(window)
        _assert_colours(wine, window, kind)
        previous = balloon
    balloons.close_all(wine)
    assert previous.exit_code() == 0


def test_each_kind_in_the_meiryo_set_is_placed_topmost_not_activated_and_coloured(wine):
    with meiryo_installed(wine):
        _show_every_kind(wine, meiryo=True)


def test_xp_chooses_the_pgothic_set_even_with_meiryo(wine):
    with meiryo_installed(wine):
        _show_every_kind(wine, meiryo=False, extra=("/xp",))


def test_without_meiryo_the_pgothic_set_is_used(wine):
    _show_every_kind(wine, meiryo=False)


def test_a_newer_balloon_closes_the_older_one_and_stays_alone(wine):
    with Balloon(wine, "/a", "古いモジュール") as older:
        look(wine)
        with Balloon(wine, "/l", "新しいモジュール") as newer:
            assert older.exit_code() == 0
            window = look(wine)
            _assert_window_of_template(wine, window, STARTED_WITH_NOTE, meiryo=False)
            assert newer.running()
            balloons.close_all(wine)
            assert newer.exit_code() == 0


def test_quit_closes_a_shown_balloon_and_shows_nothing(wine):
    with Balloon(wine, "/r", "/to") as shown:
        look(wine)
        quit_run = wine.run(balloons.PROGRAM, ["/q"], timeout=60)
        assert quit_run.exit_code == 0 and not quit_run.timed_out
        assert shown.exit_code() == 0
        assert balloons.is_gone(wine)
    # Nothing to close: "/q" just ends.
    assert wine.run(balloons.PROGRAM, ["/q"], timeout=60).exit_code == 0
    assert balloons.is_gone(wine, "0")


def test_restart_and_completed_close_after_their_time_out_unless_to(wine):
    closing = [(COMPLETED, ()), (RESTART_NEEDED, ()),
               # Only the last of "to" and "xp" counts.
               (RESTART_NEEDED, ("/to", "/xp"))]
    for kind, switches in closing:
        with Balloon(wine, SHORT_AUTO_CLOSE_MS, kind.option, *switches,
                     program=balloons.DRIVER) as balloon:
            look(wine)
            assert balloon.exit_code(timeout=30) == 0, (kind.option, switches)
            assert balloons.is_gone(wine)

    staying = [(COMPLETED, ("/to",)), (RESTART_NEEDED, ("/xp", "/to")),
               # The kinds with a close button have no time-out.
               (CANNOT_RUN, ()), (STARTED, ())]
    for kind, switches in staying:
        with Balloon(wine, SHORT_AUTO_CLOSE_MS, kind.option, *switches,
                     program=balloons.DRIVER) as balloon:
            look(wine)
            time.sleep(STAYS_S)
            assert balloon.running(), (kind.option, switches)
            assert look(wine, "0").fact("windows") == 1
            balloons.close_all(wine)
            assert balloon.exit_code() == 0


def test_the_close_button_follows_the_mouse_and_closes_only_when_released_over_it(wine):
    with Balloon(wine, "/a", NAME) as balloon:
        window = look(wine)
        left, top, right, bottom = window.children[CLOSE]
        # Inside the outline, left of the centred text.
        probe_point, probe_row = (left + 7, top + 3), 3
        press_point = ((left + right) // 2, (top + bottom) // 2)
        off_button = (window.rect[0] + 20, bottom + 2)  # in the window, below the button
        outside = (window.rect[0] - 40, window.rect[1] - 40)

        def state():
            seen = wine.screen().pixel(*probe_point)
            matches = [name for name, (fill_top, fill_bottom) in CLOSE_BUTTON_FILLS.items()
                       if near(seen, blend(fill_top, fill_bottom, probe_row / (bottom - top)),
                               TOLERANCE)]
            assert len(matches) == 1, seen
            return matches[0]

        assert state() == "normal"
        balloons.mouse(wine, press_point)
        assert state() == "hover"
        balloons.mouse(wine, off_button)
        assert state() == "normal"
        # Pressed, then released elsewhere in the window: no close.
        balloons.mouse(wine, press_point, "down")
        assert state() == "pressed"
        balloons.mouse(wine, off_button, "up")
        assert state() == "normal"
        # Pressed, then released outside the window: no close either.
        balloons.mouse(wine, press_point, "down", outside, "up")
        assert state() == "normal"
        assert balloon.running()
        assert look(wine, "0").fact("windows") == 1

        balloons.mouse(wine, press_point, "down", "up")
        assert balloon.exit_code() == 0
        assert balloons.is_gone(wine)


def test_enter_and_escape_do_not_close_the_window(wine):
    with Balloon(wine, "/i", NAME) as balloon:
        look(wine)
        balloons.press_keys(wine)
        assert balloon.running()
        assert look(wine, "0").fact("windows") == 1
        balloons.close_all(wine)
        assert balloon.exit_code() == 0


def test_fnt_shows_the_notice_with_the_name_and_closes_a_shown_balloon(wine):
    name = 'モジュール "β" C:\\dir\\'
    with Balloon(wine, "/c", "/to") as shown:
        look(wine)
        with Balloon(wine, "/fnt", name, "/c") as notice:
            assert shown.exit_code() == 0
            assert balloons.is_gone(wine)
            assert notice_message(wine) == name + "が実行できません。"
            close_notice(wine)
            assert notice.exit_code() == 0


def test_fnt_without_a_name_shows_a_started_balloon(wine):
    with Balloon(wine, "/fnt") as balloon:
        window = look(wine)
        _assert_window_of_template(wine, window, STARTED, meiryo=False)
        balloons.close_all(wine)
        assert balloon.exit_code() == 0
