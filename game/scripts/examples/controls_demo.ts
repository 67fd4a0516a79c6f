// The pointer listeners, a toggle group, a joystick and world taps driven by an input script;
// every callback is logged. Tab 2 is switched on at frame 11; the knob is held displaced from
// frame 75 to 90.
//
//   tsc -p game/scripts/examples/tsconfig.controls.json --outFile /tmp/controls_demo.js
//   quvane --script /tmp/controls_demo.js --script-dir game/scripts \
//          --input game/scripts/examples/controls_demo.input --save-frames /tmp/frames --at-frames 15,80

// Everything is kept in one function so that its names do not meet those of other scripts
// compiled with it.
(function () {
    Stage.Screen.SetResolution(480, 270);

    var cameraNode = new Stage.Scenode("Main Camera");
    var camera = cameraNode.AddComponent(Stage.Camera.GetType()) as Stage.Camera;
    camera.clearFlags = Stage.CameraClearFlags.SolidColor;
    camera.backgroundColor = new Stage.Color(0.08, 0.10, 0.16, 1);

    var canvasNode = new Stage.Scenode("Canvas");
    canvasNode.AddComponent(Stage.UIRect.GetType());
    canvasNode.AddComponent(Stage.Canvas.GetType());

    function log(what: string): void {
        Game.Log.log("frame " + Stage.Time.frameCount + ": " + what);
    }

    // A UI object under `parent` whose lower-left corner sits at (x, y) of the parent's lower left.
    function uiChild(name: string, parent: Stage.Scenode, x: number, y: number, w: number, h: number): Stage.Scenode {
        var node = new Stage.Scenode(name);
        var rect = node.AddComponent(Stage.UIRect.GetType()) as Stage.UIRect;
        node.transform.SetParent(parent.transform, false);
        rect.anchorMin = Stage.Vector2.zero;
        rect.anchorMax = Stage.Vector2.zero;
        rect.pivot = Stage.Vector2.zero;
        rect.sizeDelta = new Stage.Vector2(w, h);
        rect.anchoredPosition = new Stage.Vector2(x, y);
        return node;
    }
    function image(node: Stage.Scenode, r: number, g: number, b: number): Stage.UI.Image {
        var img = node.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image;
        img.color = new Stage.Color(r, g, b, 1);
        return img;
    }
    function label(parent: Stage.Scenode, text: string, w: number, h: number): void {
        var node = uiChild("Label", parent, 0, 0, w, h);
        var t = node.AddComponent(Stage.UI.Text.GetType()) as Stage.UI.Text;
        t.fontSize = 16;
        t.alignment = Stage.UI.TextAnchor.MiddleCenter;
        t.text = text;
        t.raycastTarget = false;
    }

    // ---- A toggle group of three tabs: grey while off, orange while on.
    var tabs = uiChild("Tabs", canvasNode, 20, 200, 260, 40);
    var group = tabs.AddComponent(Stage.UI.ActiveToggleGroup.GetType()) as Stage.UI.ActiveToggleGroup;
    group.onValueChanged = function (index: number) { log("group: tab " + index + " switched on"); };
    for (var i = 0; i < 3; ++i) {
        var tab = uiChild("Tab" + i, tabs, i * 90, 0, 80, 40);
        image(tab, 0.15, 0.15, 0.2);
        var normal = image(uiChild("Normal", tab, 2, 2, 76, 36), 0.45, 0.47, 0.52);
        var selected = image(uiChild("Selected", tab, 2, 2, 76, 36), 0.95, 0.55, 0.15);
        normal.raycastTarget = selected.raycastTarget = false;
        label(tab, "Tab " + i, 80, 40);
        var toggle = tab.AddComponent(Stage.UI.ActiveToggle.GetType()) as Stage.UI.ActiveToggle;
        toggle.normalState = normal;
        toggle.selectedState = selected;
        toggle.group = group;
        toggle.onValueChanged = (function (n: number) {
            return function (on: boolean) { log("tab " + n + (on ? " on" : " off")); };
        })(i);
        toggle.Set(i === 0, false);
        toggle.PlayEffect();
    }

    // ---- A button with every listener kind.
    var button = uiChild("Button", canvasNode, 300, 190, 160, 60);
    image(button, 0.20, 0.36, 0.60);
    label(button, "Press me", 160, 60);
    Game.UIPointerDownListener.Get(button).onClick = function () { log("pointer down on " + Game.UIPointerDownListener.target.name); };
    Game.UIPointerUpListener.Get(button).onClick = function () { log("click (released inside)"); };
    Game.UIDragListener.Get(button).onDrag = function () { log("drag"); };
    Game.UIPointerExitListener.Get(button).onClick = function () { log("pointer left the button"); };
    var touch = Game.UITouchListener.Get(button);
    touch.onTouchBegin = function () { log("touch begin"); };
    touch.onTouching = function () { log("long press"); };
    touch.onTouchEnd = function () { log("touch end"); };

    // ---- A joystick: a pad with a knob that may move 50 pixels from its centre.
    var pad = uiChild("Joystick", canvasNode, 40, 30, 140, 140);
    image(pad, 0.25, 0.28, 0.34);
    var knob = uiChild("Knob", pad, 50, 50, 40, 40);
    image(knob, 0.90, 0.90, 0.95).raycastTarget = false;
    var knobRect = knob.GetComponent(Stage.UIRect.GetType()) as Stage.UIRect;
    knobRect.anchorMin = knobRect.anchorMax = knobRect.pivot = new Stage.Vector2(0.5, 0.5);
    knobRect.anchoredPosition = Stage.Vector2.zero;
    var padRect = pad.GetComponent(Stage.UIRect.GetType()) as Stage.UIRect;
    padRect.pivot = new Stage.Vector2(0.5, 0.5);
    padRect.anchoredPosition = new Stage.Vector2(110, 100);
    var stick = pad.AddComponent(Game.JoystickListener.GetType()) as Game.JoystickListener;
    stick.arrow = knobRect;
    stick.distance = 50;
    stick.onJoystickUpdate = function (d: Stage.Vector2) { log("joystick " + d.x.toFixed(2) + ", " + d.y.toFixed(2)); };
    stick.onJoystickEnd = function () { log("joystick released"); };

    // ---- The world: a box collider right of centre, ten units ahead; taps and swipes on it.
    var crate = new Stage.Scenode("Crate");
    crate.transform.position = new Stage.Vector3(3, -1, 10);
    (crate.AddComponent(Stage.BoxCollider.GetType()) as Stage.BoxCollider).size = new Stage.Vector3(2, 2, 2);
    var world = new Stage.Scenode("World input").AddComponent(Game.InputListener.GetType()) as Game.InputListener;
    // The listener takes the tagged main camera at its start; this scene's camera carries no tag,
    // so it is handed over once the listener has started.
    var cameraTimer = new Game.Timer("camera", 50, 1, function () { world.mainCamera = camera; });
    world.onClick = function (o: Stage.Scenode, x: number, y: number, z: number) {
        log("world tap on " + o.name + " at " + x.toFixed(2) + ", " + y.toFixed(2) + ", " + z.toFixed(2));
    };
    world.onUIClick = function () { log("touch began over the UI"); };
    world.onGuesture = function (x: number, y: number) { log("swipe " + x + ", " + y); };

    var quitTimer = new Game.Timer("quit", 2000, 1, function () {
        log("done");
        Stage.Application.Quit();
    });
})();
