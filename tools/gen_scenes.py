#!/usr/bin/env python3
"""Writes the flat scenes and the scene table from the compact tables below.

    python3 tools/gen_scenes.py            # from the repository root; rewrites the files
    python3 tools/gen_scenes.py --check    # exits 1 when a committed file differs

Outputs: scenes/menu.json (index 0), scenes/thanks.json (4), scenes/build.json, and a stand-in
scenes/evacuation.json only while that file is missing or still a stand-in. The VR scenes come
from tools/gen_building.py (2) and tools/gen_tutorial_reflection.py (1 and 3).

Labels take their wording from content/labels.json by id (MultilanguageText "label"); the Text
keeps the English wording as its authored text, which is what shows before a language is chosen.
Toggle labels are the record's value texts and are not localised; beside each, a second label says
what it means in the participant's language (value.* wordings; a language by its own name).

References inside a scene are written "@Name" and resolved to the node's path once the tree is
built, so a node can move between panels without touching its users.
"""

import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"
LABELS = json.loads((ROOT / "content" / "labels.json").read_text(encoding="utf-8"))
WORDING = {entry["id"]: entry for entry in LABELS["labels"]}
STAND_IN_COMMENT = "Stand-in: this scene is not built yet."

# Phone portrait reference; the column keeps these proportions on any screen.
REF_W, REF_H = 1080, 1920
MARGIN = 80

COLOURS = {
    "backdrop": "#101A2E",
    "column": "#16233D",
    "title": "#FFFFFF",
    "body": "#D5DCE8",
    "muted": "#9AA8BF",
    "primary": "#F2A52B",
    "primary_text": "#101A2E",
    "secondary": "#2F4166",
    "secondary_text": "#FFFFFF",
    "row": "#22355A",
    "row_text": "#FFFFFF",
    "box": "#FFFFFF",
    "check": "#F2A52B",
    "field": "#FFFFFF",
    "field_text": "#101A2E",
    "field_readonly": "#C9D2E0",
    "disabled": "#2F4166",
    "disabled_text": "#A9B6CA",
}

SIZES = {"title": 80, "heading": 60, "body": 44, "button": 52, "toggle": 48, "field": 52,
         "meaning": 40}


# ---------------------------------------------------------------------------------------------
# Building blocks


def node(name, components=(), children=(), active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def rect(amin, amax, omin, omax):
    return {"type": "RectTransform", "anchorMin": [amin[0], amin[1], 0],
            "anchorMax": [amax[0], amax[1], 0], "offsetMin": [omin[0], omin[1], 0],
            "offsetMax": [omax[0], omax[1], 0]}


def fill(inset=0):
    return rect((0, 0), (1, 1), (inset, inset), (-inset, -inset))


def row(top, height, left=MARGIN, right=MARGIN):
    """A strip `top` units below the parent's top edge, stretched between the side margins."""
    return rect((0, 1), (1, 1), (left, -top - height), (-right, -top))


def half_row(top, height, side):
    """Left or right half of a row, with a gap between the halves."""
    gap = 20
    if side == "left":
        return rect((0, 1), (0.5, 1), (MARGIN, -top - height), (-gap, -top))
    return rect((0.5, 1), (1, 1), (gap, -top - height), (-MARGIN, -top))


def bottom_half(side, height=130, bottom=90):
    gap = 20
    if side == "left":
        return rect((0, 0), (0.5, 0), (MARGIN, bottom), (-gap, bottom + height))
    return rect((0.5, 0), (1, 0), (gap, bottom), (-MARGIN, bottom + height))


def text(content, size, colour, align, raycast=False):
    return {"type": "Text", "text": content, "fontSize": size, "alignment": align,
            "color": COLOURS[colour], "raycastTarget": raycast}


def localised(label_id):
    if label_id not in WORDING:
        sys.exit(f"gen_scenes: no label \"{label_id}\" in content/labels.json")
    return {"type": "MultilanguageText", "label": label_id}


def label(name, label_id, layout, size="body", colour="body", align="UpperLeft"):
    return node(name, [layout, text(WORDING[label_id]["en"], SIZES[size], colour, align),
                       localised(label_id)])


def button(name, label_id, actions, layout, style="primary", active=True):
    inner = node("Label", [fill(16), text(WORDING[label_id]["en"], SIZES["button"],
                                          style + "_text", "MiddleCenter"), localised(label_id)])
    return node(name, [layout, {"type": "Image", "color": COLOURS[style]},
                       {"type": "Button", "onClick": actions}], [inner], active)


def next_button(name, actions, layout, groups=(), fields=()):
    """A page's Next: shut, in the disabled colours, until the page's choices are made."""
    b = button(name, "button.next", actions, layout)
    b["components"].append({
        "type": "ChoiceGate", "groups": [f"@{g}" for g in groups],
        "fields": [f"@{f}" for f in fields],
        "enabledColor": COLOURS["primary"], "enabledTextColor": COLOURS["primary_text"],
        "disabledColor": COLOURS["disabled"], "disabledTextColor": COLOURS["disabled_text"]})
    return b


def input_field(name, layout, interactable=True):
    shown = node("Text", [fill(24), text("", SIZES["field"], "field_text", "MiddleLeft")])
    colour = COLOURS["field" if interactable else "field_readonly"]
    return node(name, [layout, {"type": "Image", "color": colour},
                       {"type": "InputField", "interactable": interactable, "text": "",
                        "textComponent": f"@{name}/Text"}], [shown])


def meaning_label(value_text):
    """What a toggle's value means to the participant, right-aligned beside it: a language's own
    name, or the value's wording in the participant's language (none in English, where it would
    repeat the value)."""
    layout = rect((0, 0), (1, 1), (112, 0), (-28, 0))
    if value_text in ENDONYMS:
        shown = ENDONYMS[value_text]
        return [] if shown == value_text else [
            node("Meaning", [layout, text(shown, SIZES["meaning"], "muted", "MiddleRight")])]
    label_id = VALUE_LABELS[value_text]
    return [node("Meaning", [layout, text("", SIZES["meaning"], "muted", "MiddleRight"),
                             {**localised(label_id), "showEnglish": False}])]


def toggle(name, value_text, group, members, layout):
    """A toggle row: box with check mark, then the value text (the first Text below the toggle,
    which is what the submit operations store), and its meaning for the participant. The check
    mark is the toggle's graphic, shown exactly while it is on, however the state changes (a tap,
    or UpdateToggles restoring it)."""
    del members  # every member manages its own mark
    box = node("Box", [rect((0, 0.5), (0, 0.5), (20, -32), (84, 32)),
                       {"type": "Image", "color": COLOURS["box"], "raycastTarget": False}],
               [node("Check", [fill(12), {"type": "Image", "color": COLOURS["check"],
                                          "raycastTarget": False}])])
    shown = node("Label", [rect((0, 0), (1, 1), (112, 0), (-20, 0)),
                           text(value_text, SIZES["toggle"], "row_text", "MiddleLeft")])
    return node(name, [layout, {"type": "Image", "color": COLOURS["row"]},
                       {"type": "Toggle", "isOn": False, "group": f"@{group}",
                        "graphic": f"@{name}/Box/Check"}], [box, shown, *meaning_label(value_text)])


def toggle_list(group, options, top, height=100, gap=16):
    """The group's toggles stacked one per row. `options` are (node name, value text)."""
    names = [n for n, _ in options]
    rows = []
    for i, (name, value) in enumerate(options):
        rows.append(toggle(name, value, group, names, row(top + i * (height + gap), height)))
    return rows, top + len(options) * (height + gap)


def go(from_panel, to_panel):
    # Leave first, then show: labels on the panel shown refresh as it activates.
    return [f"deactivate @{from_panel}", f"activate @{to_panel}"]


def menu_call(operation):
    return f"call @MainMenu MainMenu {operation}"


def panel(name, children, active=False, layout=None):
    return node(name, [layout or fill()], children, active)


def page(name, title_id, text_id, back_to, extra=()):
    """A reading page: title, text, extra controls, and Back."""
    return panel(name, [
        label("Title", title_id, row(140, 120), "title", "title"),
        label("Text", text_id, row(300, 760)),
        *extra,
        button(f"{name}_Back", "button.back", go(name, back_to), bottom_half("left"), "secondary"),
    ])


# ---------------------------------------------------------------------------------------------
# Scene 0: the main menu

LANGUAGES = [("EN_Lang", "English"), ("GR_Lang", "Greek"), ("SPA_LANG", "Spanish"),
             ("GER_LANG", "German"), ("POR_LANG", "Portuguese")]
COUNTRIES = [("CY", "Cyprus"), ("SPA", "Spain"), ("POR", "Portugal"), ("IRE", "Ireland"),
             ("GER", "Germany"), ("OTH_EU", "Other EU"), ("OTH_NON_EU", "Other non-EU")]
DISORDER = [("VS_YES", "Yes"), ("VS_NO", "No")]
# Each language by its own name, so that a participant finds theirs whatever the menu reads.
ENDONYMS = {"English": "English", "Greek": "Ελληνικά", "Spanish": "Español",
            "German": "Deutsch", "Portuguese": "Português"}
VALUE_LABELS = {**{v: f"value.country.{n.lower()}" for n, v in COUNTRIES},
                "Yes": "value.answer.yes", "No": "value.answer.no"}


def welcome_panel():
    return panel("WelcomePanel", [
        label("Title", "menu.welcome.title", row(360, 140), "title", "title", "MiddleCenter"),
        label("Text", "menu.welcome.text", row(560, 400), "body", "body", "UpperCenter"),
        button("Welcome_Start", "button.start", go("WelcomePanel", "Language_Panel"),
               row(1560, 150, 200, 200)),
    ], active=True)


def language_panel():
    toggles, _ = toggle_list("Language_ToggleGroup", LANGUAGES, 440, 110, 24)
    return panel("Language_Panel", [
        label("Title", "menu.language.title", row(140, 120), "title", "title"),
        label("Hint", "menu.language.hint", row(280, 130), "body", "muted"),
        node("Language_ToggleGroup", [fill(), {"type": "ToggleGroup", "allowSwitchOff": False}],
             toggles),
        button("Language_Back", "button.back", go("Language_Panel", "WelcomePanel"),
               bottom_half("left"), "secondary"),
        next_button("Language_Next",
                    [menu_call("Submit_Language")] + go("Language_Panel", "Username_Panel"),
                    bottom_half("right"), groups=["Language_ToggleGroup"]),
    ])


def username_panel():
    return panel("Username_Panel", [
        label("Title", "menu.identifier.title", row(140, 120), "title", "title"),
        label("Hint", "menu.identifier.hint", row(280, 130), "body", "muted"),
        label("Caption", "menu.identifier.placeholder", row(460, 70), "body", "body"),
        input_field("userID", row(540, 130)),
        button("Username_Back", "button.back", go("Username_Panel", "Language_Panel"),
               bottom_half("left"), "secondary"),
        next_button("Username_Next",
                    [menu_call("userID_Button")] + go("Username_Panel", "Details_Panel"),
                    bottom_half("right"), fields=["userID"]),
    ])


def details_panel():
    countries, after = toggle_list("Country_ToggleGroup", COUNTRIES, 230)
    names = [n for n, _ in DISORDER]
    disorder = [toggle(n, v, "VisionDisorder_ToggleGroup", names, half_row(after + 200, 100, side))
                for (n, v), side in zip(DISORDER, ("left", "right"))]
    return panel("Details_Panel", [
        label("CountryTitle", "menu.country.title", row(110, 100), "heading", "title"),
        node("Country_ToggleGroup", [fill(), {"type": "ToggleGroup", "allowSwitchOff": False}],
             countries),
        # Two lines' room: the question runs long in some languages.
        label("DisorderTitle", "menu.disorder.title", row(after + 30, 160), "heading", "title"),
        node("VisionDisorder_ToggleGroup",
             [fill(), {"type": "ToggleGroup", "allowSwitchOff": False}], disorder),
        button("Details_Back", "button.back", go("Details_Panel", "Username_Panel"),
               bottom_half("left"), "secondary"),
        next_button("Details_Next",
                    [menu_call("Submit_Country"), menu_call("Submit_VisionDisorder")]
                    + go("Details_Panel", "MainMenu_Panel"),
                    bottom_half("right"),
                    groups=["Country_ToggleGroup", "VisionDisorder_ToggleGroup"]),
    ])


def scenarios_panel():
    def scenario(name, label_id, operation, top):
        # sc1..sc3 appear with the panel: the Scenarios button and a return from a scenario
        # both switch them on.
        return button(name, label_id, [menu_call(operation)], row(top, 140), active=False)

    return panel("Scenarios_Panel", [
        label("Title", "menu.scenarios.title", row(0, 100), "heading", "title"),
        label("Text", "menu.scenarios.text", row(110, 140), "body", "muted"),
        scenario("sc1", "menu.scenarios.diabetic", "Scenario1", 280),
        scenario("sc2", "menu.scenarios.macular", "Scenario2", 450),
        scenario("sc3", "menu.scenarios.normal", "Scenario3", 620),
        button("Scenarios_Tutorial", "menu.scenarios.tutorial", [menu_call("Tutorial_Scene")],
               row(810, 130), "secondary"),
        label("CodeCaption", "menu.scenarios.code", row(990, 70)),
        input_field("code_scenarios", row(1070, 120, MARGIN, 460)),
        node("code", [row(1070, 120, 660, MARGIN), text("", SIZES["field"], "title", "MiddleLeft")]),
        # The entry to the questionnaire, which is answered by gaze in front of the camera.
        node("QuestionnaireSlot", [row(1230, 130)], [
            button("Questionnaire_Start", "menu.scenarios.questionnaire",
                   ["deactivate @Canvas", "activate @Questionnaire"], fill(), "secondary")]),
        button("Scenarios_Back", "button.back",
               ["deactivate @Scenarios_Panel", "activate @menu_buttons"],
               bottom_half("left"), "secondary"),
    ], layout=rect((0, 0), (1, 1), (0, 0), (0, -280)))


def main_menu_panel():
    def entry(name, label_id, actions, index):
        return button(name, label_id, actions, row(40 + index * 190, 150))

    leave = lambda target: go("MainMenu_Panel", target)  # noqa: E731
    menu_buttons = node("menu_buttons", [rect((0, 0), (1, 1), (0, 0), (0, -280))], [
        entry("Menu_Scenarios", "menu.main.scenarios",
              ["deactivate @menu_buttons", "activate @Scenarios_Panel", "activate @sc1",
               "activate @sc2", "activate @sc3"], 0),
        entry("Menu_Instructions", "menu.main.instructions", leave("Instructions_Scroll"), 1),
        entry("Menu_Settings", "menu.main.settings", leave("Settings_Scroll"), 2),
        entry("Menu_About", "menu.main.about", leave("About_Panel"), 3),
    ])
    return panel("MainMenu_Panel", [
        label("Title", "menu.main.title", row(140, 120), "title", "title"),
        menu_buttons,
        scenarios_panel(),
    ])


def settings_panel():
    def change(name, label_id, target, index, restore):
        actions = ([menu_call("UpdateToggles")] if restore else []) + go("Settings_Scroll", target)
        return button(name, label_id, actions, row(600 + index * 180, 140), "secondary")

    return panel("Settings_Scroll", [
        label("Title", "menu.settings.title", row(140, 120), "title", "title"),
        label("Caption", "menu.settings.identifier", row(320, 70)),
        # Mirrors userID every frame, so typing into it would be lost: shown read-only.
        input_field("ID_2", row(400, 130), interactable=False),
        change("Settings_Language", "menu.settings.language", "Language_Panel", 0, True),
        change("Settings_Identifier", "menu.settings.identifier", "Username_Panel", 1, False),
        change("Settings_Country", "menu.settings.country", "Details_Panel", 2, True),
        change("Settings_Disorder", "menu.settings.disorder", "Details_Panel", 3, True),
        button("Settings_Back", "button.back", go("Settings_Scroll", "MainMenu_Panel"),
               bottom_half("left"), "secondary"),
    ])


def about_panel():
    return page("About_Panel", "menu.about.title", "menu.about.text", "MainMenu_Panel", [
        button("About_Partners", "menu.about.partners", go("About_Panel", "PartnersScroll"),
               row(1080, 140), "secondary"),
        button("About_Project", "menu.about.project", go("About_Panel", "TheProject_Scroll"),
               row(1250, 140), "secondary"),
        button("About_Website", "button.open_website", [menu_call("Open_Website")],
               row(1420, 140)),
    ])


# ---------------------------------------------------------------------------------------------
# Scene 0: the questionnaire, answered by gaze
#
# The gaze pointer hits colliders, not UI, so the questionnaire is a world-space canvas in front
# of the head: each gaze control is a UI node placed by its local position (so that its node sits
# at the centre of what it shows, where a look at it aims) and carries a box collider of its own
# rectangle. In this flat scene the pointer follows the mouse, and the head's view centre where
# there is no pointer (headless runs, screenshots). Entering it hides the screen-space menu, whose
# backdrop would otherwise cover it.

HEAD_HEIGHT = 1.6
# A portrait column 2 m ahead that nearly fills a 60 degree view at 9:16 (1.1 mm per canvas unit).
Q_DISTANCE, Q_SCALE = 2.0, 0.0011
PAGES = [f"q{i}" for i in range(1, 7)]
AGREEMENT = ["strongly_disagree", "disagree", "agree", "strongly_agree"]
COLOURS.update({"item": "#FFFFFF", "item_text": "#101A2E", "answer": "#2F4166"})


def placed(top, height, width=REF_W - 2 * MARGIN):
    """A rectangle `top` units below the canvas's top edge, centred across, laid out by position
    so that the node itself sits at the rectangle's centre."""
    layout = rect((0.5, 0.5), (0.5, 0.5), (-width / 2, -height / 2), (width / 2, height / 2))
    return layout, [0, REF_H / 2 - top - height / 2, 0], [width, height, 10]


def gaze_control(name, label_id, top, height, colour, text_colour, extra=(), active=True):
    layout, position, size = placed(top, height)
    shown = node("Label", [fill(24), text(WORDING[label_id]["en"], SIZES["body"], text_colour,
                                          "MiddleCenter"), localised(label_id)])
    buttons = {"type": "Buttons", **{p: f"@{p}" for p in PAGES}}
    n = node(name, [layout, {"type": "Image", "color": COLOURS[colour]},
                    {"type": "BoxCollider", "size": size}, buttons, *extra], [shown], active)
    n["position"] = position
    return n


QUESTION_PAGES = 4
COLOURS.update({"progress_done": "#F2A52B", "progress_todo": "#2F4166"})


def progress(number):
    """How far the questions have come: "2 of 4" in the participant's language, over a bar of
    one segment per question, the answered ones and this one lit."""
    gap, width = 12, (REF_W - 2 * MARGIN - (QUESTION_PAGES - 1) * 12) / QUESTION_PAGES
    segments = [node(f"Segment{i}", [
        rect((0, 1), (0, 1), (MARGIN + (i - 1) * (width + gap), -40 - 14),
             (MARGIN + (i - 1) * (width + gap) + width, -40)),
        {"type": "Image", "raycastTarget": False,
         "color": COLOURS["progress_done" if i <= number else "progress_todo"]}])
        for i in range(1, QUESTION_PAGES + 1)]
    return node("Progress", [fill()], [
        *segments,
        label("Count", f"questionnaire.progress.{number}", row(62, 56), "body", "muted",
              "UpperRight")])


def question_page(number, first):
    """Title, question, and the four agreement answers Q<n>A1..Q<n>A4."""
    answers = [gaze_control(f"Q{number}A{i + 1}", f"questionnaire.agree.{a}", 820 + i * 190, 150,
                            "answer", "secondary_text") for i, a in enumerate(AGREEMENT)]
    return panel(f"q{number}", [
        progress(number),
        label("Title", f"questionnaire.q{number}.title", row(140, 120), "title", "title"),
        label("Text", f"questionnaire.q{number}.text", row(300, 460)),
        *answers,
    ], active=first)


def questionnaire():
    items = [gaze_control(f"Q1A{i}", f"questionnaire.q1.item{i}", 560 + (i - 1) * 170, 150,
                          "item", "item_text") for i in range(1, 7)]
    pages = [
        panel("q1", [
            progress(1),
            label("Title", "questionnaire.q1.title", row(130, 100), "title", "title"),
            label("Text", "questionnaire.q1.text", row(240, 300)),
            *items,
            gaze_control("MoveToQ2", "button.next", 1640, 150, "primary", "primary_text"),
        ], active=True),
        question_page(2, False),
        question_page(3, False),
        question_page(4, False),
        panel("q5", [
            label("Title", "questionnaire.q5.title", row(140, 120), "title", "title"),
            label("Text", "questionnaire.q5.text", row(300, 300)),
            # The same dwell turns to the closing page (Buttons) and submits the record.
            gaze_control("GoToMainMenu", "questionnaire.q5.finish", 900, 200, "primary",
                         "primary_text", [
                             {"type": "AudioSource", "voice": True},
                             {"type": "FinishButton", "sender": "@sender",
                              "AfterQuestions": [f"voice/{lang}/closing"
                                                 for lang in LABELS["languages"]]}]),
        ]),
        panel("q6", [
            label("Title", "questionnaire.q6.title", row(520, 160), "title", "title",
                  "MiddleCenter"),
            label("Text", "questionnaire.q6.text", row(740, 300), "body", "body", "UpperCenter"),
        ]),
    ]
    canvas = node("Questionnaire", [
        {"type": "Canvas", "renderMode": "WorldSpace", "size": [REF_W, REF_H, 0]},
        {"type": "Image", "color": COLOURS["column"], "raycastTarget": False},
    ], pages, active=False)
    canvas["position"] = [0, HEAD_HEIGHT, Q_DISTANCE]
    canvas["scale"] = [Q_SCALE, Q_SCALE, Q_SCALE]
    return canvas


def menu_head():
    head = node("Head", [{"type": "Camera", "clearColor": COLOURS["backdrop"]},
                         {"type": "GazePointer"}])
    head["tag"] = "MainCamera"
    head["position"] = [0, HEAD_HEIGHT, 0]
    return head


def menu_scene():
    panels = node("Column", [rect((0.5, 0.5), (0.5, 0.5), (-REF_W / 2, -REF_H / 2),
                                  (REF_W / 2, REF_H / 2)),
                             {"type": "Image", "color": COLOURS["column"], "raycastTarget": False}],
                  [welcome_panel(), language_panel(), username_panel(), details_panel(),
                   main_menu_panel(), settings_panel(), about_panel(),
                   page("PartnersScroll", "menu.partners.title", "menu.partners.text",
                        "About_Panel"),
                   page("TheProject_Scroll", "menu.project.title", "menu.project.text",
                        "About_Panel"),
                   page("Instructions_Scroll", "menu.instructions.title", "menu.instructions.text",
                        "MainMenu_Panel")])
    canvas = node("Canvas", [
        {"type": "Canvas", "renderMode": "ScreenSpace"},
        # Matching the height keeps the whole portrait column on a landscape screen too.
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [REF_W, REF_H, 0], "matchWidthOrHeight": 1},
        {"type": "Image", "color": COLOURS["backdrop"], "raycastTarget": False},
    ], [panels])

    fields = {"type": "MainMenu", "userID": "@userID", "code_scenarios": "@code_scenarios",
              "code": "@code"}
    for f in ["WelcomePanel", "Language_Panel", "Username_Panel", "MainMenu_Panel",
              "Settings_Scroll", "About_Panel", "Scenarios_Panel", "PartnersScroll",
              "TheProject_Scroll", "Instructions_Scroll", "sc1", "sc2", "sc3", "menu_buttons",
              "Country_ToggleGroup", "Language_ToggleGroup", "VisionDisorder_ToggleGroup", "ID_2"]:
        fields[f] = f"@{f}"
    toggles = [n for n, _ in LANGUAGES + COUNTRIES + DISORDER]
    for t in toggles:
        fields[t] = f"@{t}"
    for t in toggles:  # the second references point at the same toggles
        fields[t + "_OR"] = f"@{t}"
    main = node("MainMenu", [{"type": "ExitVR"}, {"type": "MenuState"},
                             {"type": "MenuController"}, fields])
    return {"comment": "Main menu (scene 0). Generated by tools/gen_scenes.py; edit that, not this.",
            "nodes": [main, node("sender", [{"type": "GoogleFormSender"}]),
                      menu_head(), canvas, questionnaire()]}


# ---------------------------------------------------------------------------------------------
# Scene 4: after submission


def thanks_scene():
    column = node("Column", [rect((0.5, 0.5), (0.5, 0.5), (-REF_W / 2, -REF_H / 2),
                                  (REF_W / 2, REF_H / 2)),
                             {"type": "Image", "color": COLOURS["column"], "raycastTarget": False}], [
        label("Title", "after.title", row(520, 160), "title", "title", "MiddleCenter"),
        label("Text", "after.text", row(740, 300), "body", "body", "UpperCenter"),
        node("Delivery", [row(920, 400), text("", SIZES["body"], "body", "UpperCenter"),
                          {"type": "DeliveryNotice", "sending": "after.sending",
                           "sent": "after.sent", "kept": "after.kept",
                           "refused": "after.refused"}]),
        button("Quit", "after.quit", ["call @QuitControl ApplicationControl Quit"],
               row(1500, 150, 200, 200)),
    ])
    canvas = node("Canvas", [
        {"type": "Canvas", "renderMode": "ScreenSpace"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
         "referenceResolution": [REF_W, REF_H, 0], "matchWidthOrHeight": 1},
        {"type": "Image", "color": COLOURS["backdrop"], "raycastTarget": False},
    ], [column])
    return {"comment": "After submission (scene 4). Generated by tools/gen_scenes.py.",
            "nodes": [node("ExitVR", [{"type": "ExitVR"}]),
                      node("QuitControl", [{"type": "ApplicationControl"}]), canvas]}


# ---------------------------------------------------------------------------------------------
# Stand-ins for the VR scenes (1-3)


def stand_in_scene():
    # The head draws the view only where the engine has a camera component to draw it with.
    has_camera = (ROOT / "engine" / "render" / "Camera.h").exists()
    sign_size = [1000, 400, 0]
    sign = node("Sign", [{"type": "Canvas", "renderMode": "WorldSpace", "size": sign_size},
                         {"type": "Image", "color": COLOURS["column"]}], [
        node("Text", [fill(40), text(WORDING["placeholder.preparing"]["en"], 64, "title",
                                     "MiddleCenter"), localised("placeholder.preparing")])])
    sign["position"] = [0, 1.6, 3]
    sign["scale"] = [0.002, 0.002, 0.002]
    head = node("Head", [{"type": "GazePointer"}] + ([{"type": "Camera"}] if has_camera else []))
    head["tag"] = "MainCamera"
    head["position"] = [0, 1.6, 0]
    floor = node("Floor", [{"type": "BoxCollider", "size": [20, 0.1, 20]}])
    floor["position"] = [0, -0.05, 0]
    return {"comment": STAND_IN_COMMENT,
            "nodes": [node("Rig", children=[head]),
                      node("ViewkitStartup", [{"type": "VrModeController"},
                                              {"type": "ViewkitStartup"}]),
                      floor, sign]}


# ---------------------------------------------------------------------------------------------
# Output


def paths_of(nodes, prefix=""):
    found = {}
    for n in nodes:
        path = prefix + n["name"]
        found.setdefault(n["name"], []).append(path)
        for name, more in paths_of(n.get("children", []), path + "/").items():
            found.setdefault(name, []).extend(more)
    return found


def resolve(scene):
    """Replaces "@Name" and "@Name/Sub/Path" with paths from the scene root."""
    paths = paths_of(scene["nodes"])

    def one(match):
        name, rest = match.group(1), match.group(2) or ""
        hits = paths.get(name, [])
        if len(hits) != 1:
            sys.exit(f"gen_scenes: reference @{name} matches {len(hits)} nodes")
        return hits[0] + rest

    def walk(value):
        if isinstance(value, dict):
            # Shown text is left alone, whatever it holds.
            return {k: v if k in ("text", "comment") else walk(v) for k, v in value.items()}
        if isinstance(value, list):
            return [walk(v) for v in value]
        if isinstance(value, str):
            return re.sub(r"@([A-Za-z0-9_]+)((?:/[A-Za-z0-9_]+)*)", one, value)
        return value

    return walk(scene)


def render(scene):
    return json.dumps(resolve(scene), ensure_ascii=False, indent=1) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    outputs = {
        "menu.json": render(menu_scene()),
        "thanks.json": render(thanks_scene()),
        "build.json": json.dumps({"scenes": ["menu.json", "tutorial.json", "evacuation.json",
                                             "reflection.json", "thanks.json"]}) + "\n",
    }
    # Scenes 1 and 3 are written by gen_tutorial_reflection.py, scene 2 by gen_building.py.
    for name in ["evacuation.json"]:
        path = SCENES / name
        if not path.exists() or STAND_IN_COMMENT in path.read_text(encoding="utf-8"):
            outputs[name] = render(stand_in_scene())
    return write_outputs("gen_scenes", outputs, check)


def write_outputs(tool, outputs, check):
    """Writes each file under scenes/ or, with check, only names those that differ; the exit
    status. Shared by every scene generator. A scene whose texts lack contrast is not written."""
    from contrast import check_scene
    failing = [f"{tool}: scenes/{name}: {line}" for name, content in outputs.items()
               if name.endswith(".json") for line in check_scene(json.loads(content))]
    if failing:
        print("\n".join(failing), file=sys.stderr)
        return 1
    stale = []
    for name, content in outputs.items():
        path = SCENES / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != content:
                stale.append(name)
        else:
            path.write_text(content, encoding="utf-8")
    if stale:
        print(f"{tool}: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
