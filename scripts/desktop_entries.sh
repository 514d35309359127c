#!/usr/bin/env bash
# The desktop entries of an installed program: the launcher in the desktop's application menu and
# the Auto Run command's two autostart templates. run.sh sources it; on its own it writes them:
#   bash scripts/desktop_entries.sh DATA_FOLDER SHARE_FOLDER
#
# A desktop reads an Exec value in three steps: the value's own escapes ("\\" for a backslash,
# "\n", "\t", "\r", "\s"), then the field codes ("%%" for "%"), then the arguments, where one that
# holds a reserved character stands in double quotes with "\"", "\`", "\$" and "\\" as escapes.
# The program's path is written that way. A reader that hands the value to /bin/sh unescaped
# (openbox's autostart) would undo the escapes of "$", "`", "\" and "\"" and run what follows; a
# program whose path holds one of those, a "%" or a control character is therefore not named in
# Exec: the entry starts it from its folder (Path=) by a fixed command. The program writes its
# autostart entry by the same rule (src/platform/desktop_entry.cpp).

# A text as a desktop entry's value holds it.
desktop_value() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//$'\n'/\\n}
  s=${s//$'\t'/\\t}
  s=${s//$'\r'/\\r}
  [[ $s == " "* ]] && s="\\s${s:1}"
  printf '%s' "$s"
}

# One Exec argument in double quotes with its escapes, "%" doubled.
desktop_quoted() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//\`/\\\`}
  s=${s//\$/\\\$}
  s="\"$s\""
  printf '%s' "${s//%/%%}"
}

# The lines that start PROGRAM (a full path) with ARGUMENTS (plain words such as /MINIMIZED).
desktop_start_lines() {
  local program=$1 extra="" a
  shift
  for a in "$@"; do extra+=" $a"; done
  local active='[$`\"%]'
  if [[ $program =~ $active || $program =~ [[:cntrl:]] ]]; then
    printf 'Exec=%s\nPath=%s\n' "$(desktop_value "sh -c $(desktop_quoted "exec ./${program##*/}$extra")")" \
      "$(desktop_value "${program%/*}")"
  else
    printf 'Exec=%s\n' "$(desktop_value "$(desktop_quoted "$program")$extra")"
  fi
}

# Writes the launcher into SHARE/applications and the two templates into DATA/Startup.
write_desktop_entries() {
  local data=$1 share=$2 mode
  mkdir -p "$share/applications" "$data/Startup"
  {
    printf '[Desktop Entry]\nType=Application\nName=Tolvane Rerode II\nGenericName=Auction Sniper\n'
    printf 'Comment=Bids on your eBay auction items seconds before they end\n'
    desktop_start_lines "$data/TolvaneRerodeII"
    printf 'Icon=tolvane-rerode-ii\nTerminal=false\nCategories=Network;Office;\nStartupWMClass=TolvaneRerodeII\n'
  } > "$share/applications/tolvane-rerode-ii.desktop"
  for mode in Norm Min; do
    {
      printf '[Desktop Entry]\nType=Application\nName=Tolvane Rerode II\n'
      if [ "$mode" = Min ]; then desktop_start_lines "$data/TolvaneRerodeII" /MINIMIZED
      else desktop_start_lines "$data/TolvaneRerodeII"; fi
      printf 'Icon=tolvane-rerode-ii\nX-GNOME-Autostart-enabled=true\n'
    } > "$data/Startup/TL2Startup$mode.desktop"
  done
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  write_desktop_entries "$1" "$2"
fi
