#!/usr/bin/env bash
# A title broken into two lines as a person does it on an X display, with the map's window
# holding the X keyboard: F2 opens the selected branch's title, End goes to its end, Alt+Return
# breaks the line, the second line is typed and Return ends the title. Every key after
# Alt+Return stays in the title: no menu of the menu bar opens (Alt let go after Return once
# handed the keyboard to the menu bar), and Ctrl+S saves the title with both lines. A menu
# opened over the title and closed with Escape leaves the keys with the title.
#
#   title-line-break.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

# The program's visible windows, one id a line: a menu that opens adds its own. Only windows
# that were not there before count: the splash, up for seconds on a busy machine, may go meanwhile.
shown_windows() { xdotool search --all --onlyvisible --pid "$app" --name '' 2> /dev/null | sort; }
new_windows() { comm -13 <(echo "$before") <(shown_windows); }

map=$(copy_map trip.ixd)
start_editor "$map"
window=$(window_named '^trip')
# The pointer off every window: only the keyboard decides where the keys go.
xdotool mousemove 1599 1199

# A new branch titled "Lagos", saved: the keys work from the moment the window shows.
press_in "$window" Return
wait_until window_name_matches "$window" '^trip\*$' || fail "Return added no branch (the window is '$(xdotool getwindowname "$window")')"
type_in "$window" "Lagos"
press_in "$window" Return ctrl+s
wait_until window_name_matches "$window" '^trip$' || fail "Ctrl+S did not save the new branch (the window is '$(xdotool getwindowname "$window")')"
wait_until file_holds "$map" "<title>Lagos</title>" || fail "the saved map has no branch titled 'Lagos'"
before=$(shown_windows)

press_in "$window" F2 End alt+Return
type_in "$window" "(Sunday)"
press_in "$window" Return
wait_until window_name_matches "$window" '^trip\*$' || fail "the title did not change the map (the window is '$(xdotool getwindowname "$window")')"
[ -z "$(new_windows)" ] \
  || fail "a window opened while the title was typed: $(xdotool search --all --onlyvisible --pid "$app" --name . getwindowname %@ 2> /dev/null | tr '\n' '|')"
press_in "$window" ctrl+s
wait_until window_name_matches "$window" '^trip$' || fail "Ctrl+S did not save (the window is '$(xdotool getwindowname "$window")')"

saved=$(unzip -p "$map" contents.xml)
# The selected branch, "Lagos" (the window's opening did not select another after it was
# added), has its title and "(Sunday)" below it.
grep -Pzq '<title>Lagos\n\(Sunday\)</title>' <<< "$saved" \
  || fail "no title saved is a title with '(Sunday)' below it; the titles: $(grep -Pzo '<title>[^<]*</title>' <<< "$saved" | tr '\0\n' '|/')"

# A menu opened with a click over the title being typed and closed with Escape gives the keys
# back to the title: the letters typed next are the title's (the menu bar kept them, showing
# nothing, so that they opened its menus) and Escape then ends the edit without a change.
press_in "$window" F2 End
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_open() { [ -n "$(new_windows)" ]; }
menu_closed() { [ -z "$(new_windows)" ]; }
xdotool mousemove $((X + 18)) $((Y + 10)) click 1
wait_until menu_open || fail "a click on the File menu showed no menu"
xdotool mousemove 1599 1199 key Escape
wait_until menu_closed || fail "Escape did not close the File menu"
type_in "$window" " harbor"
press_in "$window" Return
wait_until window_name_matches "$window" '^trip\*$' || fail "the title did not change the map (the window is '$(xdotool getwindowname "$window")')"
menu_closed \
  || fail "the keys after the menu opened a window: $(xdotool search --all --onlyvisible --pid "$app" --name . getwindowname %@ 2> /dev/null | tr '\n' '|')"
press_in "$window" ctrl+s
wait_until window_name_matches "$window" '^trip$' || fail "Ctrl+S did not save (the window is '$(xdotool getwindowname "$window")')"
saved=$(unzip -p "$map" contents.xml)
grep -Pzq '<title>Lagos\n\(Sunday\) harbor</title>' <<< "$saved" \
  || fail "the keys typed after the menu closed are not in the title; the titles: $(grep -Pzo '<title>[^<]*</title>' <<< "$saved" | tr '\0\n' '|/')"

press_in "$window" ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "Alt+Return broke the title's line and the keys after it stayed in the title, also after a menu"
