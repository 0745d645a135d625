# Sourced (after editor-session.sh) by the X11 scripts that open the export sheet's HTML pane on
# its preview and wait for the page. Needs zip and xwd.

# A copy of the test map under the given name, last exported with the "Harbor" template, so that
# the HTML pane opens on its preview; prints its path.
copy_map_for_preview() {
  local map parts=$work/parts
  map=$(copy_map "$1")
  mkdir -p "$parts"
  cat > "$parts/export.html.plist" << 'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>HTMLExportOption_TemplateFilePath</key>
	<string>Harbor</string>
</dict>
</plist>
PLIST
  (cd "$parts" && zip -q "$map" export.html.plist)
  echo "$map"
}

# How many pixels of the sheet have the colour (six hex digits). The dump's pixels are three or
# four bytes (the word at byte 44 gives the bits), blue first, after a header whose size its
# first word gives and a 12-byte entry per colour map cell (the word at byte 76).
pixels_of() {
  xwd -silent -id "$sheet" > "$work/sheet.xwd" 2> /dev/null || { echo 0; return; }
  local header cells bits
  word() { echo $((16#$(od -An -tx1 -j"$1" -N4 "$work/sheet.xwd" | tr -d ' \n'))); }
  header=$(word 0)
  bits=$(word 44)
  cells=$(word 76)
  tail -c +$((header + 12 * cells + 1)) "$work/sheet.xwd" | od -An -v -tx1 -w$((bits / 8)) \
    | grep -c "^ ${1:4:2} ${1:2:2} ${1:0:2}" || true
}
# The top bar of the "Harbor" template's pages.
bar=1f3a5f
shown=0
# The sheet over the map's window ($window) shows the page: more than 2000 pixels of its bar
# (their count in shown). The sheet is looked for each time, as the window it shows may change
# while the preview starts.
page_shown() {
  sheet=$(other_window "$window") || return 1
  shown=$(pixels_of "$bar")
  [ "$shown" -gt 2000 ]
}
