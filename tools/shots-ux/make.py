#!/usr/bin/env python3
"""Writes the participant scripts of tools/shots-ux/: the menu in a language, then a look.

    python3 tools/shots-ux/make.py     # then tools/shots-ux.sh takes the screenshots
"""

import json
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOGGLE = {"en": "EN_Lang", "el": "GR_Lang", "es": "SPA_LANG", "de": "GER_LANG", "pt": "POR_LANG"}


def until(what, value, timeout=5):
    return {"until": {what: value}, "timeout": timeout}


def menu(lang):
    return [{"tap": "Welcome_Start"}, until("active", "Language_Panel"), {"tap": TOGGLE[lang]},
            {"tap": "Language_Next"}, until("active", "Username_Panel"), {"tap": "userID"},
            {"type": {"into": "userID", "text": "UX-" + lang.upper()}}, {"tap": "Username_Next"},
            until("active", "Details_Panel"), {"tap": "CY"}, {"tap": "VS_NO"},
            {"tap": "Details_Next"}, until("active", "MainMenu_Panel"),
            {"tap": "Menu_Scenarios"}, until("active", "sc1")]


def call(operation):
    return {"call": {"node": "MainMenu", "component": "MainMenu", "operation": operation}}


SHOTS = {
    # The skip control, looked up at, in Greek (it used to wrap there).
    "tutorial-skip-el": menu("el") + [call("Tutorial_Scene"), until("scene", 1),
                                      {"look": {"yaw": 0, "pitch": 16}}, {"wait": 1}],
    # The questionnaire's first page, with its progress, in Greek.
    "questionnaire-el": menu("el") + [{"tap": "Questionnaire_Start"},
                                      until("active", "Questionnaire"), {"wait": 0.5}],
    # The language page before a choice: each language by its own name too.
    "menu-languages": [{"tap": "Welcome_Start"}, until("active", "Language_Panel"), {"wait": 0.2}],
    # The details page in Greek: the stored values with their Greek meaning beside them.
    "menu-details-el": menu("el")[:9] + [{"tap": "CY"}, {"wait": 0.2}],
}

if __name__ == "__main__":
    for name, steps in SHOTS.items():
        script = {"dt": 0.0166667, "seed": 1, "steps": steps}
        (HERE / f"{name}.json").write_text(json.dumps(script, indent=1) + "\n", encoding="utf-8")
