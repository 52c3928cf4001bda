#!/bin/sh
# Screenshots of every window of the desktop program as a person sees it: a virtual X server
# with a window manager (Xvfb and openbox), driven from the keyboard as a person would.
#   scripts/desktop-session.sh PROGRAM OUT_DIR [WIDTHxHEIGHT] [SCALE] [light|dark|system]
# Writes OUT_DIR/main.png, config.png, saved.png (the Save Config message box), basic.png and
# advanced.png (the whole screen each), and leaves the configuration files the session saved in
# the program's folder. The windows' places are kept in a folder of the session's own, so that
# every session starts from the program's places and leaves the user's alone. Needs Xvfb, openbox
# and xdotool (scripts/deps.sh desktop). The screen is read as one image of the root window
# (xshot.py): xwd -root draws a message box that lies inside the program's dialog as a black
# rectangle.
set -eu
program=$(readlink -f "${1:?usage: desktop-session.sh PROGRAM OUT_DIR [WxH] [SCALE] [PALETTE]}")
out=${2:?usage: desktop-session.sh PROGRAM OUT_DIR [WxH] [SCALE] [PALETTE]}
screen=${3:-1024x600}
scale=${4:-1}
palette=${5:-system}
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$out"

# A display number of its own: the server picks a free one and tells it.
fifo=$(mktemp -u)
mkfifo "$fifo"
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
pids=$!
cleanup() { for p in $pids; do kill "$p" 2>/dev/null || true; done; rm -f "$fifo"; rm -rf "$XDG_CONFIG_HOME"; }
trap cleanup EXIT INT TERM
read -r number <"$fifo"
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
pids="$pids $!"
sleep 1

QT_SCALE_FACTOR=$scale
export QT_SCALE_FACTOR
if [ "$palette" != system ]; then TARVO_PALETTE=$palette; export TARVO_PALETTE; fi
"$program" &
pids="$pids $!"

shot() { sleep 0.8; "$here/xshot.py" "$out/$1.png"; }
wait_for() { xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null; sleep 0.5; }

wait_for Tarvo
shot main
xdotool key Return                 # the focused button: Configuration
wait_for Configuration
shot config
xdotool key alt+s                  # Save Config
sleep 0.5
shot saved
xdotool key Return                 # its message box
sleep 0.5
xdotool key alt+F4                 # the close box: Return
sleep 1.5                          # the main window's gating tick
xdotool key Tab Return             # Basic Operation
wait_for "Basic Operation"
shot basic
xdotool key alt+F4
sleep 0.8
xdotool key Tab Return             # Advanced Feature
wait_for "Advanced Feature"
shot advanced
xdotool key alt+F4
sleep 0.5
xdotool search --name '^Tarvo$' windowactivate --sync key alt+F4 2>/dev/null || true
sleep 0.5
