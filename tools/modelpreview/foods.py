#!/usr/bin/env python3
"""Writes the food catalogue (data/GameData/Food.json) and the food, key, new-food label
and plate templates (data/Prefabs/...) from the descriptions below; `--out DIR` writes them
under DIR instead. Edit here, never the output, run it, then look at the models with
`modelpreview sheet.png`.

Catalogue order is the food identity: entry 0 is the cover; 12, 14, 15, 22, 26 and 35 are
the reward foods, so they get the richest looks. Pieces lie in the x-y plane, about 0.9
across; the z size is the thickness and the collider's z size."""
import argparse
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

UNLOCK = {"gloss": 0.3}
UNLOCK_SHINY = {"gloss": 0.75}
LOCK = {"saturation": 0.08, "brightness": 0.55, "tint": "#99A3B8", "tintAmount": 0.3, "gloss": 0.05}


def band(a, b, color, arc=None):
    d = {"from": a, "to": b, "color": color}
    if arc:
        d["arc"] = arc
    return d


def dots(layout, count, size, color, **kw):
    d = {"layout": layout, "count": count, "size": size}
    if isinstance(color, list):
        d["colors"] = color
    else:
        d["color"] = color
    d.update(kw)
    return d


SPRINKLES = ["#FFFFFF", "#59C3F0", "#FFD23F", "#7BD389", "#B388FF", "#FF6B8B"]

FOODS = [
    ("Bread", dict(shape="bread", size=[0.9, 0.9], thickness=0.22, color="#FCE7BC", dome=0.06,
                   bands=[band(0.87, 1, "#C47F3A")], sideColor="#B06A30", biteColor="#F8DFAE", noise=0.05,
                   details=[dots("random", 22, [0.028, 0.02], "#E6C68E", height=0.002, dome=0, orient="random",
                                 from_=0.05, to=0.8, faces="both")])),
    ("Tomato", dict(shape="disc", size=[0.84, 0.84], thickness=0.16, color="#E63B2E",
                    bands=[band(0, 0.16, "#F26A4F"), band(0.9, 1, "#D22A1E")],
                    segments={"count": 4, "from": 0.24, "to": 0.8, "color": "#FF8463", "wall": 0.3, "phase": 20},
                    sideColor="#C9241B",
                    details=[dots("chambers", 16, [0.05, 0.03], "#FBE7A6", from_=0.42, to=0.72, height=0.01,
                                  faces="both", sides=5)])),
    ("Cheese", dict(shape="slab", size=[0.86, 0.86], thickness=0.12, color="#FFC93C", corner=0.06,
                    sideColor="#F2B22A", biteColor="#FFD25A",
                    details=[dots("random", 4, [0.12, 0.12], "#E8A527", height=0.003, dome=0, sides=12,
                                  from_=0.1, to=0.85, faces="both", orient="random"),
                             dots("random", 6, [0.07, 0.07], "#E8A527", height=0.003, dome=0, sides=10,
                                  from_=0.1, to=0.9, faces="both", orient="random")])),
    ("Lettuce", dict(shape="leaf", size=[0.94, 0.92], thickness=0.14, color="#79C13F", lobes=7, lobeDepth=0.1,
                     ripple={"amplitude": 0.55, "frequency": 9},
                     bands=[band(0, 0.28, "#CDEB8E"), band(0.28, 0.58, "#A3D65A")], sideColor="#5AA332",
                     noise=0.06)),
    ("Ham", dict(shape="disc", size=[0.86, 0.86], thickness=0.14, color="#F0818F", jitter=0.025,
                 ripple={"amplitude": 0.25, "frequency": 3},
                 bands=[band(0.91, 1, "#FCE3DE")], marbling={"color": "#F7A9B3", "scale": 7, "amount": 0.35},
                 sideColor="#F6CFCB")),
    ("Bacon", dict(shape="strip", size=[0.96, 0.5], thickness=0.12, color="#C9432F",
                   bands=[band(0.38, 0.6, "#F6D0B2"), band(0.86, 1, "#F2C4A2")],
                   marbling={"color": "#A8321F", "scale": 9, "amount": 0.3},
                   ripple={"amplitude": 0.6, "frequency": 2, "axis": "x"}, sideColor="#A8302A",
                   bites=[{"angle": 18, "radius": 0.55}, {"angle": 162, "radius": 0.55}])),
    ("Egg", dict(shape="friedEgg", size=[0.92, 0.86], thickness=0.16, color="#FFFDF6",
                 bump={"radius": 0.42, "height": 0.9, "color": "#FFB00F"},
                 bands=[band(0.9, 1, "#F6E3BC")], sideColor="#F6E7C8", bottomColor="#F0D9AE")),
    ("Cucumber", dict(shape="disc", size=[0.8, 0.8], thickness=0.14, color="#C9EBA0",
                      bands=[band(0.8, 0.9, "#A4D66E"), band(0.9, 1, "#3B8B2E")],
                      segments={"count": 3, "from": 0.08, "to": 0.5, "color": "#EAF7D2", "wall": 0.3, "phase": 30},
                      sideColor="#2E7A25",
                      details=[dots("chambers", 9, [0.055, 0.026], "#FAFDF0", from_=0.22, to=0.4, faces="both",
                                    sides=5)])),
    ("Onion", dict(shape="ring", size=[0.86, 0.86], hole=0.56, thickness=0.12, color="#F6EFF7",
                   bands=[band(0, 0.1, "#E0CCE6"), band(0.45, 0.52, "#E3CFEA"), band(0.8, 1, "#B05FA0")],
                   sideColor="#9C4D8D")),
    ("Pickle", dict(shape="disc", size=[0.8, 0.8], thickness=0.14, color="#9CC45A", lobes=16, lobeDepth=0.025,
                    bands=[band(0, 0.5, "#BAD77C"), band(0.86, 1, "#4D7A25")], sideColor="#44701F",
                    details=[dots("ring", 8, [0.05, 0.03], "#E8F0BC", from_=0.3, to=0.4, faces="both")])),
    ("Salami", dict(shape="disc", size=[0.84, 0.84], thickness=0.14, color="#B8323F",
                    bands=[band(0.93, 1, "#872626")], sideColor="#7A2222",
                    details=[dots("random", 24, [0.05, 0.04], "#F7DCD3", height=0.003, dome=0, orient="random",
                                  from_=0.0, to=0.9, faces="both")])),
    ("Patty", dict(shape="patty", size=[0.9, 0.9], thickness=0.22, color="#7C4B2E", dome=0.1, jitter=0.05,
                   marbling={"color": "#5D3620", "scale": 12, "amount": 0.35}, sideColor="#5E3A23",
                   details=[dots("lines", 4, [0.1, 0.04], "#3A2214", angle=30, spacing=0.17, height=0.006, dome=0,
                                 sides=4, faces="both")])),
    ("Donut", dict(shape="ring", size=[0.92, 0.92], hole=0.34, thickness=0.24, dome=0.6, bottomDome=0.25,
                   color="#FF7FB5", bands=[band(0, 0.09, "#F0B46A"), band(0.9, 1, "#F0B46A")],
                   sideColor="#E8A055", bottomColor="#E09A50",
                   details=[dots("random", 38, [0.055, 0.015], SPRINKLES, height=0.008, sides=4, orient="random",
                                 from_=0.16, to=0.84)]), True),
    ("Avocado", dict(shape="drop", size=[0.78, 0.9], thickness=0.16, color="#D2E57E",
                     bands=[band(0.8, 0.93, "#9CC24A"), band(0.93, 1, "#3D5A24")], sideColor="#2F4A1C",
                     bump={"radius": 0.42, "height": 0.9, "color": "#8A5530"})),
    ("Waffle", dict(shape="slab", size=[0.88, 0.88], thickness=0.2, color="#F4B845", corner=0.2,
                    bands=[band(0.9, 1, "#DC9230")], sideColor="#D48A2C",
                    details=[dots("grid", 0, [0.1, 0.1], "#D38A2A", spacing=0.155, height=0.003, dome=0, sides=4,
                                  faces="both"),
                             dots("center", 1, [0.22, 0.18], "#FFF1A6", height=0.04, dome=0.25, sides=4,
                                  orient="fixed", angle=8)]), True),
    ("Pancake", dict(shape="disc", size=[0.9, 0.9], thickness=0.2, color="#EFAE5A", jitter=0.02, dome=0.08,
                     bands=[band(0.84, 1, "#F7D28E")], sideColor="#F8DA9A",
                     details=[dots("center", 1, [0.56, 0.5], "#A8561A", height=0.012, dome=0.1, sides=14),
                              dots("center", 1, [0.2, 0.2], "#FFE680", height=0.05, dome=0.2, sides=4, orient="fixed",
                                   angle=20, at=[0.05, 0.05])]), True),
    ("Pepper", dict(shape="ring", size=[0.86, 0.86], hole=0.76, lobes=4, lobeDepth=0.08, thickness=0.14,
                    color="#E8322A", bands=[band(0, 0.35, "#FF6E52")], sideColor="#C4231C")),
    ("Pineapple", dict(shape="ring", size=[0.88, 0.88], hole=0.24, thickness=0.16, color="#FFD84A",
                       bands=[band(0, 0.1, "#FFEDA0"), band(0.93, 1, "#E3A52A")],
                       segments={"count": 16, "from": 0.1, "to": 0.9, "color": "#FFE57E", "wall": 0.55},
                       sideColor="#E8B030")),
    ("Mushroom", dict(shape="mushroom", size=[0.84, 0.88], thickness=0.12, color="#F3E8D6",
                      bands=[band(0.9, 1, "#A97C5A")], sideColor="#9C7150", biteColor="#EADCC4")),
    ("Lemon", dict(shape="disc", size=[0.82, 0.82], thickness=0.12, color="#FFFBE2",
                   bands=[band(0, 0.07, "#FFFBE2"), band(0.9, 1, "#F6D418")],
                   segments={"count": 9, "from": 0.08, "to": 0.86, "color": "#FFE659", "wall": 0.16},
                   sideColor="#EFC711")),
    ("Orange", dict(shape="disc", size=[0.84, 0.84], thickness=0.12, color="#FFEACB",
                    bands=[band(0.9, 1, "#F0860F")],
                    segments={"count": 10, "from": 0.08, "to": 0.86, "color": "#FF9A1F", "wall": 0.16},
                    sideColor="#E67B0C")),
    ("Kiwi", dict(shape="disc", size=[0.82, 0.76], thickness=0.12, color="#8CC44B",
                  bands=[band(0, 0.22, "#F3F7D9"), band(0.22, 0.4, "#B4D96C"), band(0.94, 1, "#7A5230")],
                  sideColor="#6E4A2A",
                  details=[dots("ring", 20, [0.035, 0.018], "#221A14", from_=0.29, to=0.35, faces="both", sides=4)])),
    ("Pizza", dict(shape="wedge", size=[0.88, 0.92], thickness=0.16, color="#FFC94A",
                   bands=[band(0.93, 1, "#E9A24A"), band(0.72, 1, "#DE8E3A", arc=[30, 150])],
                   sideColor="#D98A3A", biteColor="#F2C36A",
                   details=[dots("random", 5, [0.17, 0.17], "#CC3A2E", height=0.02, dome=0.3, sides=10,
                                 from_=0.05, to=0.75),
                            dots("random", 9, [0.05, 0.028], "#3E8E3A", height=0.008, orient="random", from_=0.0,
                                 to=0.8)]), True),
    ("Eggplant", dict(shape="disc", size=[0.84, 0.84], thickness=0.14, color="#F1E6C2",
                      bands=[band(0.92, 1, "#4B2A5E")], sideColor="#3E2350",
                      details=[dots("random", 26, [0.022, 0.014], "#C9B98A", from_=0.15, to=0.8, height=0.003),
                               dots("lines", 3, [0.09, 0.035], "#8A6A3A", angle=-35, spacing=0.2, height=0.004,
                                    dome=0, sides=4)])),
    ("Zucchini", dict(shape="disc", size=[0.78, 0.78], thickness=0.14, color="#F6F0C6",
                      bands=[band(0, 0.4, "#EFE6B0"), band(0.84, 0.9, "#D6E3A0"), band(0.9, 1, "#24511F")],
                      sideColor="#1F471B",
                      details=[dots("ring", 14, [0.026, 0.02], "#E4D690", from_=0.36, to=0.42, faces="both",
                                    sides=5)])),
    ("Radish", dict(shape="disc", size=[0.74, 0.74], thickness=0.12, color="#FFFAFB",
                    bands=[band(0.8, 0.9, "#FCC4D6"), band(0.9, 1, "#E0245E")],
                    segments={"count": 16, "from": 0.1, "to": 0.8, "color": "#FBE3EC", "wall": 0.7},
                    sideColor="#CC1F55")),
    ("Salmon", dict(shape="roundedSlab", size=[0.92, 0.64], thickness=0.18, color="#FF8A5C", corner=0.45,
                    sideColor="#E9774A", bands=[band(0.9, 1, "#FF9E75")],
                    details=[dots("lines", 6, [0.16, 0.022], "#FFD9C6", angle=62, spacing=0.12, height=0.004,
                                  dome=0, sides=4, faces="both")]), True),
    ("Chicken", dict(shape="blob", size=[0.92, 0.76], thickness=0.18, color="#F2C27A", jitter=0.08, dome=0.08,
                     marbling={"color": "#E6A95E", "scale": 9, "amount": 0.3}, sideColor="#E4B26C",
                     details=[dots("lines", 4, [0.12, 0.035], "#8A5224", angle=35, spacing=0.15, height=0.005,
                                   dome=0, sides=4, faces="both")])),
    ("Turkey", dict(shape="blob", size=[0.9, 0.82], thickness=0.12, color="#F8E8D2", jitter=0.05,
                    bands=[band(0.55, 0.84, "#F0D4B0"), band(0.84, 1, "#C98A50")],
                    marbling={"color": "#EFD2AE", "scale": 6, "amount": 0.3},
                    sideColor="#C98B55")),
    ("Beet", dict(shape="disc", size=[0.8, 0.8], thickness=0.12, color="#9C1F4E",
                  bands=[band(0.14, 0.22, "#C8407A"), band(0.4, 0.47, "#C8407A"), band(0.65, 0.72, "#C8407A"),
                         band(0.92, 1, "#6B1236")], sideColor="#5E1030")),
    ("Carrot", dict(shape="disc", size=[0.72, 0.72], thickness=0.14, color="#FF8C1A", lobes=9, lobeDepth=0.015,
                    bands=[band(0, 0.45, "#FFB24A"), band(0.93, 1, "#E8700E")], sideColor="#E06A0C")),
    ("Hashbrown", dict(shape="roundedSlab", size=[0.9, 0.68], thickness=0.18, color="#E9AE4E", corner=0.5,
                       marbling={"color": "#C98424", "scale": 14, "amount": 0.4}, sideColor="#C98A35",
                       details=[dots("random", 28, [0.1, 0.02], "#F7D57E", height=0.006, sides=4,
                                     orient="random", from_=0.0, to=0.9)])),
    ("Spinach", dict(shape="leaf", size=[0.9, 0.92], thickness=0.12, color="#7FC05E", lobes=3, lobeDepth=0.06,
                     ripple={"amplitude": 0.35, "frequency": 5},
                     bands=[band(0, 0.1, "#9ED27A"), band(0.88, 1, "#2A6E2C")],
                     segments={"count": 7, "from": 0.1, "to": 0.88, "color": "#2F7F34", "wall": 0.1},
                     sideColor="#2E6E2A")),
    ("Apple", dict(shape="disc", size=[0.82, 0.82], thickness=0.12, color="#FFF4D6",
                   bands=[band(0, 0.1, "#F2E3B3"), band(0.93, 1, "#D7263D")],
                   segments={"count": 5, "from": 0.1, "to": 0.34, "color": "#EAD59A", "wall": 0.45},
                   sideColor="#C21F34",
                   details=[dots("chambers", 5, [0.055, 0.032], "#5A3A1E", from_=0.2, to=0.26, faces="both")])),
    ("Banana", dict(shape="disc", size=[0.68, 0.68], thickness=0.14, color="#FFF3C4",
                    bands=[band(0, 0.2, "#F3E2A2"), band(0.9, 1, "#F6D860")],
                    sideColor="#EBCB4E",
                    details=[dots("ring", 6, [0.022, 0.016], "#6B4B2A", from_=0.1, to=0.16, faces="both")])),
    ("Cake", dict(shape="wedge", size=[0.88, 0.92], thickness=0.24, color="#FFB3CF",
                  bands=[band(0.86, 1, "#FFF4F8")], sideColor="#F2D3A0", biteColor="#F6DDB0",
                  bottomColor="#E9C58E",
                  details=[dots("center", 1, [0.22, 0.24], "#E8233A", height=0.08, dome=0.6, sides=10,
                                at=[0, 0.1], orient="fixed", angle=90),
                           dots("ring", 7, [0.1, 0.1], "#FFF8FB", height=0.05, dome=0.8, sides=8, from_=0.7,
                                to=0.74),
                           dots("random", 24, [0.045, 0.014], SPRINKLES, height=0.007, sides=4, orient="random",
                                from_=0.3, to=0.8)]), True),
    ("Strawberry", dict(shape="drop", size=[0.74, 0.88], thickness=0.12, color="#F03A4A",
                        bands=[band(0, 0.32, "#FFE6E3"), band(0.32, 0.66, "#FF8E97")], sideColor="#D92A3A",
                        details=[dots("ring", 14, [0.026, 0.018], "#FFE27A", from_=0.84, to=0.9)])),
    ("Watermelon", dict(shape="halfMoon", size=[0.92, 0.62], thickness=0.14, color="#FF4D5E",
                        bands=[band(0.82, 0.9, "#EAF6CC"), band(0.9, 1, "#2E8B3A")], sideColor="#23702D",
                        details=[dots("random", 9, [0.045, 0.028], "#2B1B17", from_=0.25, to=0.72, faces="both")])),
    ("Jalapeno", dict(shape="ring", size=[0.72, 0.72], hole=0.52, thickness=0.12, color="#4CA833",
                      bands=[band(0, 0.35, "#D9EFA5")], sideColor="#2E7D22")),
    ("Tofu", dict(shape="slab", size=[0.82, 0.82], corner=0.12, thickness=0.2, color="#F8F3E3",
                  sideColor="#EDE5CC",
                  details=[dots("lines", 3, [0.12, 0.04], "#C99A5A", angle=45, spacing=0.2, height=0.004, dome=0,
                                sides=4, faces="both")])),
    ("Mozzarella", dict(shape="disc", size=[0.82, 0.82], thickness=0.14, color="#FFFCF0",
                        bands=[band(0.9, 1, "#F2EAD3")], marbling={"color": "#F3ECD8", "scale": 6, "amount": 0.25},
                        sideColor="#EFE6CC",
                        details=[dots("center", 1, [0.42, 0.2], "#3C9A3A", height=0.014, dome=0.3, sides=10,
                                      orient="fixed", angle=30, at=[-0.05, 0.05]),
                                 dots("center", 1, [0.3, 0.15], "#4DAE45", height=0.014, dome=0.3, sides=10,
                                      orient="fixed", angle=-50, at=[0.25, -0.2])])),
    ("Steak", dict(shape="blob", size=[0.92, 0.72], thickness=0.2, color="#9B3B2A", jitter=0.06,
                   bands=[band(0.86, 1, "#F0D9C0", arc=[200, 340])],
                   marbling={"color": "#B8563E", "scale": 10, "amount": 0.3}, sideColor="#6E2A1E",
                   details=[dots("lines", 5, [0.11, 0.03], "#3B1A12", angle=-30, spacing=0.13, height=0.005,
                                 dome=0, sides=4, faces="both")])),
]

REWARD_INDICES = [12, 14, 15, 22, 26, 35]


def fix(d):
    """Python keywords: from_ -> from, applied through nested details."""
    if isinstance(d, dict):
        return {("from" if k == "from_" else k): fix(v) for k, v in d.items()}
    if isinstance(d, list):
        return [fix(v) for v in d]
    return d


def food_template(name, model, shiny):
    model = fix(model)
    comp = {"type": "FoodModel"}
    comp.update(model)
    comp["unlockMaterial"] = UNLOCK_SHINY if shiny else UNLOCK
    comp["lockMaterial"] = LOCK
    w, h = model["size"]
    collider = {"type": "BoxCollider", "size": [w, h, model["thickness"]], "center": [0, 0, 0], "layer": 11}
    return {"name": name, "layer": 0, "components": [comp, collider]}


def part(name, pos, model, rot=None):
    node = {"name": name, "position": pos, "components": [dict({"type": "FoodModel"}, **model)]}
    if rot:
        node["rotation"] = rot
    return node


GOLD = {"gloss": 0.85}


def key_template():
    # A small golden key lying flat: round bow with a hole, shaft, two teeth.
    gold, dark = "#FFC83A", "#D99A16"
    return {"name": "Key", "layer": 0, "children": [
        part("Bow", [-0.13, 0, 0], {"shape": "ring", "size": [0.2, 0.2], "hole": 0.42, "thickness": 0.05,
                                     "dome": 0.3, "around": 32, "color": gold, "sideColor": dark,
                                     "unlockMaterial": GOLD, "lockMaterial": LOCK}),
        part("Shaft", [0.07, 0, 0], {"shape": "slab", "size": [0.24, 0.06], "corner": 0.4, "thickness": 0.04, "around": 28,
                                      "color": gold, "sideColor": dark, "unlockMaterial": GOLD,
                                      "lockMaterial": LOCK}),
        part("ToothA", [0.14, -0.045, 0], {"shape": "slab", "size": [0.035, 0.06], "corner": 0.3, "around": 16,
                                            "thickness": 0.04, "color": gold, "sideColor": dark,
                                            "unlockMaterial": GOLD, "lockMaterial": LOCK}),
        part("ToothB", [0.18, -0.035, 0], {"shape": "slab", "size": [0.035, 0.05], "corner": 0.3, "around": 16,
                                            "thickness": 0.04, "color": gold, "sideColor": dark,
                                            "unlockMaterial": GOLD, "lockMaterial": LOCK}),
    ]}


# The badge's "NEW": each letter is strokes between points of its own box, in thousandths
# of a unit (x across, y up from the baseline). Letters stand side by side with one gap and
# the word is centred on the badge; a stroke is a thin slab from point to point, longer by
# its width so that strokes meet with square caps.
LETTER_HEIGHT, LETTER_GAP, STROKE = 65, 43, 21
LETTERS = {
    "N": (45, [[(0, 0), (0, 65)], [(45, 0), (45, 65)], [(0, 65), (45, 0)]]),
    "E": (31, [[(0, 0), (0, 65)], [(0, 65), (31, 65)], [(0, 32.5), (25, 32.5)], [(0, 0), (31, 0)]]),
    "W": (73, [[(0, 65), (14.88, 0), (36.5, 51.87), (58.12, 0), (73, 65)]]),
}


def lettering(word, z):
    """Letter strokes of `word` as FoodModel slabs, named Letter1, Letter2, ..."""
    widths = [LETTERS[c][0] for c in word]
    x = -(sum(widths) + LETTER_GAP * (len(word) - 1)) / 2
    nodes = []
    for c in word:
        width, lines = LETTERS[c]
        for line in lines:
            for (x0, y0), (x1, y1) in zip(line, line[1:]):
                dx, dy = x1 - x0, y1 - y0
                at = [round((x + (x0 + x1) / 2) / 1000, 4) + 0.0,
                      round(((y0 + y1) / 2 - LETTER_HEIGHT / 2) / 1000, 4) + 0.0, z]
                nodes.append({"name": f"Letter{len(nodes) + 1}", "position": at,
                              "rotation": [0, 0, round(math.degrees(math.atan2(dy, dx)), 2) + 0.0],
                              "components": [{"type": "FoodModel", "shape": "slab",
                                              "size": [round((math.hypot(dx, dy) + STROKE) / 1000, 4), STROKE / 1000],
                                              "thickness": 0.01, "around": 12, "color": "#FFFFFF",
                                              "sideColor": "#FFE3E9", "unlockMaterial": {"gloss": 0.4},
                                              "lockMaterial": LOCK}]})
        x += width + LETTER_GAP
    return nodes


def label_template():
    # A red ribbon badge with a cream border and white letters raised on its face, towards
    # the player (negative z).
    return {"name": "NewFoodLabel", "layer": 0, "children": [
        part("TailLeft", [-0.1, -0.07, 0.004], {"shape": "wedge", "size": [0.1, 0.14], "thickness": 0.02, "around": 24,
                                                "color": "#C9183A", "unlockMaterial": UNLOCK, "lockMaterial": LOCK},
             rot=[0, 0, 20]),
        part("TailRight", [0.1, -0.07, 0.004], {"shape": "wedge", "size": [0.1, 0.14], "thickness": 0.02, "around": 24,
                                                "color": "#C9183A", "unlockMaterial": UNLOCK, "lockMaterial": LOCK},
             rot=[0, 0, -20]),
        part("Badge", [0, 0, 0], {"shape": "roundedSlab", "size": [0.42, 0.17], "corner": 0.6, "thickness": 0.03, "around": 40,
                                  "color": "#FF3B5C", "bands": [band(0.8, 1, "#FFF3D6")], "sideColor": "#D81F43",
                                  "unlockMaterial": {"gloss": 0.6}, "lockMaterial": LOCK}),
    ] + lettering("NEW", -0.0195)}


def plate_template():
    # A round white plate with a raised rim and a thin blue line, lying under the board.
    return {"name": "Plate", "layer": 0, "components": [dict({"type": "FoodModel"}, **{
        "shape": "disc", "size": [1.5, 1.5], "thickness": 0.1, "around": 96, "bevel": 0.03,
        "rim": {"from": 0.62, "height": 1.2}, "color": "#FFFFFF",
        "bands": [band(0.6, 0.64, "#E8EEF5"), band(0.86, 0.89, "#8FB8E8")],
        "sideColor": "#EEF2F6", "bottomColor": "#E9EDF2", "noise": 0.01,
        "unlockMaterial": {"gloss": 0.7}, "lockMaterial": LOCK})]}


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=2)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description="Writes the food catalogue and templates.")
    parser.add_argument("--out", default=os.path.join(ROOT, "data"),
                        help="data folder to write into (default: this tree's data/)")
    out = parser.parse_args().out
    names = [f[0] for f in FOODS]
    assert len(names) >= 40 and len(set(names)) == len(names)
    for i, f in enumerate(FOODS):
        shiny = len(f) > 2 and f[2]
        assert shiny == (i in REWARD_INDICES), (i, f[0])
    write(os.path.join(out, "GameData/Food.json"), names)
    for f in FOODS:
        write(os.path.join(out, "Prefabs/Cubes", f[0] + ".json"), food_template(f[0], f[1], len(f) > 2 and f[2]))
    write(os.path.join(out, "Prefabs/Key.json"), key_template())
    write(os.path.join(out, "Prefabs/NewFoodLabel.json"), label_template())
    write(os.path.join(out, "Prefabs/Plate.json"), plate_template())
    print(f"{len(names)} foods written", file=sys.stderr)


if __name__ == "__main__":
    main()
