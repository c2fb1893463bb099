#!/usr/bin/env python3
"""Takes the screenshots of the game's main screens, as a player reaches them.

Drives `veyrin --headless --script -` one command at a time and reads each answer, so the
board is played from what the game dumps, whatever the deal.

  scripts/screens.py [--binary build/veyrin] [--out docs/screens] [--screen 1080x2400]
  scripts/screens.py --every-shape     # each shape of SHAPES, its size added to each name
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

# The shapes docs/screens shows: the default window, 9:16, a tall phone, a 390 x 844 phone at
# three pixels a point, and landscape windows.
SHAPES = ["450x800", "1080x1920", "1080x2400", "1170x2532", "1280x720", "1920x1080"]


class Game:
    def __init__(self, binary, screen, data):
        args = [binary, "--headless", "--script", "-", "--seed", "5", "--data-dir", data]
        if screen:
            args += ["--screen", screen]
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            sys.exit(f"'{line}' failed: {answer}")
        return answer

    def quit(self):
        self.proc.stdin.write("quit\n")
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def active_cards(node, out):
    if node.get("activeInHierarchy"):
        for component in node.get("components", []):
            if component.get("type") == "CardObject":
                out.setdefault(component["id"], []).append(node["path"])
    for child in node.get("children", []):
        active_cards(child, out)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/veyrin")
    parser.add_argument("--out", default="docs/screens")
    parser.add_argument("--screen", default="", help="the headless screen, e.g. 1080x2400")
    parser.add_argument("--suffix", default="", help="added to each file name")
    parser.add_argument("--every-shape", action="store_true", help="takes them on each of " + ", ".join(SHAPES))
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    out = os.path.abspath(options.out)
    if options.every_shape:
        for shape in SHAPES:
            take(options.binary, out, shape, "-" + shape)
    else:
        take(options.binary, out, options.screen, options.suffix)


def take(binary, out, screen, suffix):
    def shot(game, name):
        game.send(f"screenshot {os.path.join(out, name + suffix + '.png')}")

    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, screen, data)
        game.send("wait 2")
        shot(game, "title")
        game.send("tap Canvas/Start")
        # The first run goes straight into stage 1: play it to the clear panel.
        game.send("wait 4")
        shot(game, "board")
        game.send("tap Canvas/Ingame/UIContents/Header/Pause")
        game.send("wait 0.5")
        shot(game, "pause")
        game.send("tap Canvas/Ingame/Pause/Card/Resume")
        game.send("wait 0.5")
        pairs = active_cards(game.send("dump")["tree"], {})
        for index, paths in enumerate(pairs.values()):
            game.send(f"tap {paths[0]}")
            game.send(f"tap {paths[1]}")
            game.send("wait 0.6")
            if index == len(pairs) // 2:
                shot(game, "board-half")
        game.send("wait 1.5")
        shot(game, "clear")
        game.send("tap Canvas/Ingame/GameClear/Card/Lobby")
        game.send("wait 1")
        shot(game, "lobby")
        game.send("tap Canvas/Main/Bottom/Gallery")
        game.send("wait 0.5")
        shot(game, "gallery")
        game.send("key back")
        game.send("wait 0.5")
        game.send("tap Canvas/Main/Header/Setting")
        game.send("wait 0.5")
        shot(game, "settings")
        game.quit()


if __name__ == "__main__":
    main()
