#!/usr/bin/env python3
"""Plays a classic game to its end on the native build and writes the script
it played, so both builds can replay the same moves.

  play_to_game_over.py DYEWORKS DATA_DIR SEED OUT_SCRIPT [extra dyeworks args]

A simple player: it taps an active card if there is one, else an empty cell,
else a special card of the coming level, slides a line now and then, and
closes whatever explanation pauses the game. The game reads the script from
standard input, so each dump answers the move before it.
"""
import json
import subprocess
import sys

MAX_MOVES = 800


def next_move(dump, move_number):
    board = dump.get("board", [])
    pipeline = dump.get("pipeline", [])
    coming = pipeline[0]["level"] if pipeline else -1
    empty = special = None
    for cell in board:
        at = f'{cell["x"]} {cell["y"]}'
        if cell["cell"] == "ACTIVE":
            return f"tap-cell {at}"
        if cell["cell"] == "EMPTY" and empty is None:
            empty = at
        if cell["type"] not in ("STANDARD", "BOMB") and cell["level"] == coming and special is None:
            special = at
    # Every seventh move a slide, from a cell with a card, so slides are played too.
    if move_number % 7 == 3:
        for cell in board:
            if cell["cell"] != "EMPTY" and cell["x"] < 4:
                return f'slide {cell["x"]} {cell["y"]} right 1'
    if empty:
        return f"tap-cell {empty}"
    return f"tap-cell {special}" if special else None


def main():
    binary, data_dir, seed, out_path = sys.argv[1:5]
    game = subprocess.Popen(
        [binary, "--headless", "--seed", seed, "--data-dir", data_dir, "--script", "-", *sys.argv[5:]],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    script = []

    def send(*lines):
        for line in lines:
            script.append(line)
            game.stdin.write(line + "\n")
        game.stdin.flush()

    def dump():
        send("dump")
        line = game.stdout.readline()
        if not line:
            sys.exit("play_to_game_over: the game stopped: " + " / ".join(script[-4:]))
        return json.loads(line)

    send("wait 1", "button PlayButton", "wait 4")
    state = dump()
    for move_number in range(MAX_MOVES):
        if state["state"] == "GAME_OVER":
            break
        if state["state"] == "PAUSE":
            send("resume", "wait 1")
        else:
            move = next_move(state, move_number)
            send(move if move else "wait 0.5", "wait 0.6")
        state = dump()
    send("wait 2")
    over = dump()
    send("button PlayAgainButton", "wait 4")
    dump()
    send("quit")
    game.stdin.close()
    if game.wait() != 0 or over["state"] != "GAME_OVER":
        sys.exit(f"play_to_game_over: no game over after {MAX_MOVES} moves (state {over['state']})")
    with open(out_path, "w") as out:
        out.write("\n".join(script) + "\n")


if __name__ == "__main__":
    main()
