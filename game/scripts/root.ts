// The root module of the sample game: the boot chain runs it once the script bundles are loaded.
// It plays a small map served by the resource server: the ground streams in as WebP tiles around
// a walker (Game.WebPMapLoader), who walks where the player taps (Game.InputListener, the tile
// map's path finding and Tween.TweenPath) or steers with the on-screen joystick
// (Game.JoystickListener); the camera follows inside the map (Game.UnitFollower), and the sea
// behind the island is the loader's back layer. On the way it shows the rest of the host at work:
// it logs, runs timers, reads a text asset, loads a picture bundle and answers SDK messages, and
// it says on the terminal what it does.

function say(line: string): void {
    Game.Log.log("[sample] " + line);
}

say("root script running (workspace " + __workSpace() + ")");

// ---- The map (the numbers of tools/packer/sample_map.h, which draws it).
var MAP_ID = 1;
var MAP_WIDTH = 2560, MAP_HEIGHT = 1792;  // map pixels
var CELL = 256;                            // WebP tile edge in map pixels
var METER = 32;                            // map pixels per world unit across (half that up the map)
var START_X = 1700, START_Y = 980;         // where the walker starts (map pixels, y down)
var WINDOW_X = 3, WINDOW_Y = 2;            // the tile window: 7 × 5 tiles round the walker
var WIDTH_IN_M = MAP_WIDTH / METER, HEIGHT_IN_M = MAP_HEIGHT / METER * 2;
// Walking pace: map pixels per second; TweenPath counts seconds per world unit, with the
// vertical axis counted half, which makes one unit METER map pixels in every direction.
var PIXELS_PER_SECOND = 200;
var WALK_SPEED = METER / PIXELS_PER_SECOND;
// The camera shows 1.5 screen pixels per map pixel, looking down at 30° so that the map's
// doubled vertical axis appears at its true proportions.
var ZOOM = 1.5;

// Map pixels (x right, y down from the top) and world points (x–z plane, origin bottom left).
function toWorld(px: number, py: number): Stage.Vector3 {
    return new Stage.Vector3(px / METER, 0, (MAP_HEIGHT - py) * 2 / METER);
}
function toPixel(p: Stage.Vector3): Stage.Vector2 {
    return new Stage.Vector2(Math.round(p.x * METER), Math.round(MAP_HEIGHT - p.z * METER / 2));
}
function fmt(v: Stage.Vector2): string {
    return "(" + Math.round(v.x) + ", " + Math.round(v.y) + ")";
}

// ---- The loading view of the boot chain says what is happening until the map is ready.
var loadingView = Stage.Scenode.Find("LoadingView");
function loadingLine(text: string): void {
    var node = loadingView ? loadingView.FindChild("text") : null;
    var label = node ? node.GetComponent(Stage.UI.Text.GetType()) as Stage.UI.Text : null;
    if (label)
        label.text = text;
}
loadingLine("正在加载地图...");

// ---- The overlay: a status panel, a picture from a bundle, and the joystick.
var canvasNode = new Stage.Scenode("SampleCanvas");
canvasNode.AddComponent(Stage.UIRect.GetType());
canvasNode.AddComponent(Stage.Canvas.GetType());

// A UI child whose `pivot` corner sits at (x, y) from the parent's corner `anchor`.
function uiChild(name: string, parent: Stage.Scenode, anchor: Stage.Vector2, x: number, y: number, w: number, h: number): Stage.Scenode {
    var node = new Stage.Scenode(name);
    var rect = node.AddComponent(Stage.UIRect.GetType()) as Stage.UIRect;
    node.transform.SetParent(parent.transform, false);
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = anchor;
    rect.sizeDelta = new Stage.Vector2(w, h);
    rect.anchoredPosition = new Stage.Vector2(x, y);
    return node;
}
function text(parent: Stage.Scenode, anchor: Stage.Vector2, x: number, y: number, w: number, h: number, size: number): Stage.UI.Text {
    var t = uiChild("Text", parent, anchor, x, y, w, h).AddComponent(Stage.UI.Text.GetType()) as Stage.UI.Text;
    t.fontSize = size;
    t.alignment = Stage.UI.TextAnchor.MiddleLeft;
    t.raycastTarget = false;
    return t;
}
var TOP_LEFT = new Stage.Vector2(0, 1), BOTTOM_LEFT = new Stage.Vector2(0, 0), CENTRE = new Stage.Vector2(0.5, 0.5);

var panel = uiChild("Panel", canvasNode, TOP_LEFT, 16, -16, 420, 112);
var panelImage = panel.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image;
panelImage.color = new Stage.Color(0.10, 0.16, 0.28, 0.78);
panelImage.raycastTarget = false;
var titleText = text(panel, TOP_LEFT, 72, -8, 340, 30, 20);
titleText.text = "Quvane 示例地图";
var statusText = text(panel, TOP_LEFT, 72, -40, 340, 24, 14);
statusText.text = "timers: 0";
var helpText = text(panel, TOP_LEFT, 72, -70, 340, 36, 13);
helpText.text = "点击地面行走 · 拖动摇杆转向\ntap the ground to walk, drag the stick to steer";
var picture = uiChild("Picture", panel, TOP_LEFT, 12, -12, 48, 48);
var pictureImage = picture.AddComponent(Stage.UI.RawImage.GetType()) as Stage.UI.RawImage;
pictureImage.raycastTarget = false;
say("drew a canvas with a text and an image");

// The joystick: a pad whose knob may move 60 pixels from its centre.
var pad = uiChild("Joystick", canvasNode, BOTTOM_LEFT, 48, 48, 180, 180);
var padImage = pad.AddComponent(Stage.UI.RawImage.GetType()) as Stage.UI.RawImage;
padImage.color = new Stage.Color(0.05, 0.08, 0.12, 0.45);
var knob = uiChild("Knob", pad, CENTRE, 0, 0, 72, 72);
var knobImage = knob.AddComponent(Stage.UI.RawImage.GetType()) as Stage.UI.RawImage;
knobImage.color = new Stage.Color(0.92, 0.94, 1.0, 0.85);
knobImage.raycastTarget = false;
var stick = pad.AddComponent(Game.JoystickListener.GetType()) as Game.JoystickListener;
stick.arrow = knob.GetComponent(Stage.UIRect.GetType()) as Stage.UIRect;
stick.distance = 60;

// ---- Timers: a repeating one that counts, and a one-shot one.
var ticks = 0;
var status = "loading the map";
function showStatus(): void {
    statusText.text = "timers: " + ticks + " ticks · " + status;
}
new Game.Timer("tick", 500, 0, function (timer: Game.Timer) {
    ticks = timer.CallCount;
    showStatus();
    if (ticks === 1 || ticks % 10 === 0)
        say("tick timer fired " + ticks + " time(s)");
});
new Game.Timer("once", 1000, 1, function () {
    say("one-shot timer fired after 1 s");
});

// ---- A text asset (a raw row) and a picture bundle through the resource manager.
var request = Game.ResLoader.CreateAssetsRequest(Game.AssetPriority.Normal1, ["raw/greeting.txt", "images/common/btnConfirm.png"]);
Game.ResLoader.BeginAssetRequest(request, function (r: Game.AssetRequest) {
    if (r.error) {
        say("loading assets failed: " + r.error);
        return;
    }
    var asset = Game.ResLoader.LoadAsset("raw/greeting.txt");
    var line = "";
    var bytes = asset ? asset.bytes : null;
    if (bytes)
        for (var i = 0; i < bytes.length; ++i)
            line += String.fromCharCode(bytes[i]);
    say("read raw/greeting.txt (" + (bytes ? bytes.length : 0) + " bytes): " + line.replace(/\s+$/, ""));
    var image = Game.ResLoader.LoadAsset("images/common/btnConfirm.png");
    var texture = image ? image.Load("images/common/btnConfirm.png") : null;
    if (texture) {
        pictureImage.texture = texture as Stage.Texture;
        say("loaded the bundle images/common/btnConfirm.png and showed its picture");
    } else {
        say("the picture bundle held no texture");
    }
});

// ---- SDK messages from the platform host.
Game.SystemSDK.onMessage = function (msg: string) {
    say("SDK message received: " + msg);
    titleText.text = "Quvane 示例地图 · 收到平台消息";
};
Game.SystemSDK.onApplicationPause = function (paused: boolean) {
    say(paused ? "paused" : "resumed");
};
say("waiting for SDK messages");

// ---- The world: camera, map, walker, input.

// The camera rig follows the walker; the camera looks at the rig from behind and above.
var rig = new Stage.Scenode("Camera Rig");
var camNode = new Stage.Scenode("Main Camera");
camNode.tag = "MainCamera";
camNode.transform.SetParent(rig.transform, false);
camNode.transform.localEulerAngles = new Stage.Vector3(30, 0, 0);
camNode.transform.localPosition = new Stage.Vector3(0, 40 * 0.5, -40 * 0.8660254);
var camera = camNode.AddComponent(Stage.Camera.GetType()) as Stage.Camera;
camera.orthographic = true;
camera.orthographicSize = Stage.Screen.height / 2 / (METER * ZOOM);
camera.clearFlags = Stage.CameraClearFlags.SolidColor;
camera.backgroundColor = new Stage.Color(0.08, 0.22, 0.42, 1);
camera.farClipPlane = 400;

var mapNode = new Stage.Scenode("Map");
var tileMap = mapNode.AddComponent(Game.TileMap.GetType()) as Game.TileMap;
var loader = mapNode.AddComponent(Game.WebPMapLoader.GetType()) as Game.WebPMapLoader;

// The ground the taps hit: a box whose top face is the map.
var ground = new Stage.Scenode("Ground");
ground.transform.position = new Stage.Vector3(WIDTH_IN_M / 2, -0.5, HEIGHT_IN_M / 2);
(ground.AddComponent(Stage.BoxCollider.GetType()) as Stage.BoxCollider).size = new Stage.Vector3(WIDTH_IN_M, 1, HEIGHT_IN_M);

// The walker: its root stands on the ground, with a shadow on the ground and a figure standing
// up towards the camera, both drawn over the ground.
var unit = new Stage.Scenode("Walker");
unit.transform.position = toWorld(START_X, START_Y);
function quad(name: string, parent: Stage.Scenode, pos: Stage.Vector3, euler: Stage.Vector3, w: number, h: number, order: number): Stage.Material {
    var node = new Stage.Scenode(name);
    node.transform.SetParent(parent.transform, false);
    node.transform.localPosition = pos;
    node.transform.localEulerAngles = euler;
    node.transform.localScale = new Stage.Vector3(w, h, 1);
    var renderer = node.AddComponent(Stage.MeshRenderer.GetType()) as Stage.MeshRenderer;
    var material = new Stage.Material(Stage.Shader.Find("Sprites/Default"));
    renderer.sharedMaterial = material;
    renderer.sortingOrder = order;
    return material;
}
var FIGURE_H = 96 / (METER * ZOOM), FIGURE_W = 64 / (METER * ZOOM);
var shadowMaterial = quad("Shadow", unit, new Stage.Vector3(0, 0, 0), new Stage.Vector3(90, 0, 0), 1.3, 1.3, 1);
// Upright facing the camera: turned like it, lifted by half its height along its own up axis.
var figureMaterial = quad("Figure", unit, new Stage.Vector3(0, FIGURE_H / 2 * 0.8660254, FIGURE_H / 2 * 0.5),
                          new Stage.Vector3(30, 0, 0), FIGURE_W, FIGURE_H, 2);

var follower = rig.AddComponent(Game.UnitFollower.GetType()) as Game.UnitFollower;
follower.boundaryWidth = WIDTH_IN_M;
follower.boundaryHeight = HEIGHT_IN_M;
follower.target = unit;

// ---- Walking.
var walk: Tween.TweenPath | null = null;
var walking = false;

function walkAlong(points: Stage.Vector2[], why: string): void {
    var path: Stage.Vector3[] = [];
    for (var i = 0; i < points.length; ++i)
        path.push(toWorld(points[i].x, points[i].y));
    walk = Tween.TweenPath.Begin(unit, null, WALK_SPEED, path, 0, 0, 0);
    walking = true;
    if (why)
        say(why);
    walk.onFinished = function () {
        walking = false;
        if (why)
            say("arrived at " + fmt(toPixel(unit.transform.position)));
    };
}

// A tap on the ground: the nearest reachable point to it, and the path there.
function walkTo(px: number, py: number): void {
    var from = toPixel(unit.transform.position);
    var to = tileMap.SearchValidGrid(from.x, from.y, px, py, true, true);
    if (to.x < 0 && to.y < 0) {
        say("tap at (" + px + ", " + py + "): no reachable place near it");
        return;
    }
    var points = tileMap.GetPathInPixel(from.x, from.y, to.x, to.y);
    if (points === null || points.length === 0) {
        say("tap at (" + px + ", " + py + "): no path from " + fmt(from));
        return;
    }
    var line = "";
    for (var i = 0; i < points.length; ++i)
        line += (i ? " " : "") + fmt(points[i]);
    walkAlong(points, "tap at (" + px + ", " + py + "): walking from " + fmt(from) + " through " + line);
}

// The joystick steers: while it is held, every 100 ms the walker heads for the point a little
// ahead in the stick's direction (screen up is up the map), as far as the ground lets it.
var stickDir: Stage.Vector2 | null = null;
var STEER_AHEAD = PIXELS_PER_SECOND * 0.2;
stick.onJoystickUpdate = function (d: Stage.Vector2) {
    if (stickDir === null)
        say("joystick held towards " + d.x.toFixed(2) + ", " + d.y.toFixed(2));
    stickDir = d;
};
stick.onJoystickEnd = function () {
    stickDir = null;
    say("joystick released at " + fmt(toPixel(unit.transform.position)));
};
new Game.Timer("steer", 100, 0, function () {
    if (stickDir === null || !mapReady)
        return;
    var from = toPixel(unit.transform.position);
    var to = tileMap.SearchValidGridForJoystick(from.x, from.y, Math.round(from.x + stickDir.x * STEER_AHEAD),
                                                Math.round(from.y - stickDir.y * STEER_AHEAD));
    if (to.x < 0 && to.y < 0)
        return;
    if (Math.abs(to.x - from.x) + Math.abs(to.y - from.y) < 2)
        return;
    walkAlong([to], "");
});

// ---- Input: taps on the world walk; a touch that starts on the joystick or the panel is the UI's.
var input = new Stage.Scenode("World Input").AddComponent(Game.InputListener.GetType()) as Game.InputListener;
input.onClick = function (o: Stage.Scenode, x: number, y: number, z: number) {
    if (!mapReady)
        return;
    var p = toPixel(new Stage.Vector3(x, y, z));
    walkTo(p.x, p.y);
};

// ---- Which map tile the walker is on, reported when it changes (the ground streams round it).
var lastTile = "";
new Game.Timer("tile", 100, 0, function () {
    if (!mapReady)
        return;
    var p = toPixel(unit.transform.position);
    var tile = Math.floor(p.x / CELL) + "_" + Math.floor(p.y / CELL);
    if (tile !== lastTile) {
        if (lastTile !== "")
            say("walker entered map tile " + tile + " at " + fmt(p));
        lastTile = tile;
    }
    status = "tile " + tile + " · " + fmt(p) + (walking ? " · walking" : "");
});

// ---- Loading: the cell template, small map, tile data and figure first; then the loader is set
// up round the walker and the tiles of its first window are fetched before the map is shown.
var mapReady = false;
function fail(what: string): void {
    say(what);
    loadingLine("地图加载失败");
}
// Loads the paths together; a failed attempt is tried again after 2 s, three times in all.
function loadAll(paths: string[], what: string, done: () => void): void {
    var attempt = 1;
    function begin(): void {
        Game.ResLoader.BeginAssetRequest(Game.ResLoader.CreateAssetsRequest(Game.AssetPriority.High1, paths), function (r: Game.AssetRequest) {
            if (!r.error) {
                done();
                return;
            }
            if (attempt >= 3) {
                fail("loading " + what + " failed " + attempt + " times: " + r.error);
                return;
            }
            say("loading " + what + " failed (" + r.error + "); trying again in 2 s");
            attempt++;
            new Game.Timer("retry", 2000, 1, function () { begin(); });
        });
    }
    begin();
}
var MAP_ASSETS = ["map/Cell.prefab", "raw/map/1.bytes", "images/unit/hero.png", "images/unit/shadow.png",
                  "images/ui/joystickPad.png", "images/ui/joystickKnob.png"];
loadAll(MAP_ASSETS, "the map", function () {
    var cell = Game.ResLoader.LoadAsset("map/Cell.prefab");
    var data = Game.ResLoader.LoadAsset("raw/map/1.bytes");
    var hero = Game.ResLoader.LoadAsset("images/unit/hero.png");
    var shade = Game.ResLoader.LoadAsset("images/unit/shadow.png");
    if (!cell || !data || !hero || !shade) {
        fail("the map's assets are incomplete");
        return;
    }
    figureMaterial.mainTexture = hero.Load("images/unit/hero.png") as Stage.Texture;
    // The joystick's round pictures (until they arrive it shows as plain squares).
    var padPicture = Game.ResLoader.LoadAsset("images/ui/joystickPad.png");
    var knobPicture = Game.ResLoader.LoadAsset("images/ui/joystickKnob.png");
    if (padPicture && knobPicture) {
        padImage.texture = padPicture.Load("images/ui/joystickPad.png") as Stage.Texture;
        knobImage.texture = knobPicture.Load("images/ui/joystickKnob.png") as Stage.Texture;
        padImage.color = new Stage.Color(1, 1, 1, 1);
        knobImage.color = new Stage.Color(1, 1, 1, 1);
    }
    shadowMaterial.mainTexture = shade.Load("images/unit/shadow.png") as Stage.Texture;
    tileMap.SetTileData(MAP_WIDTH, MAP_HEIGHT, METER, new Game.ByteArray(data.bytes, null));
    say("tile data: " + tileMap.Columns + " x " + tileMap.Rows + " grid tiles of 20 px; start walkable: " +
        tileMap.IsWalkablePositionPixel(START_X, START_Y));

    loader.tilePath = "raw/tiles/{0}/{1}_{2}.bytes";
    loader.smallMapPath = "map/smallMap/{0}.png";
    loader.backLayerPath = "map/backLayer/{0}_{1}.png";
    loader.cellSource = cell.source;
    loader.hasAlpha = true;
    loader.alphaShader = Stage.Shader.Find("Sprites/Default");
    loader.normalShader = Stage.Shader.Find("Unlit/Texture");
    // The sea behind the island, north and south of the middle; a little below the ground and
    // moved up the map by as much, so that it is drawn behind the tiles where the camera sees it.
    loader.backLayerChangeHeight = HEIGHT_IN_M / 2;
    loader.backLayerWidth = 1600;
    loader.backLayerHeight = 1000;
    loader.backLayerOffset = new Stage.Vector3(0, -2, 2 * 1.7320508);
    loader.multiLoad = true;
    loader.Init(CELL, WINDOW_X, WINDOW_Y, unit, METER);
    var floor = Stage.Scenode.Find("mapFloor");
    var cells = floor ? floor.GetComponentsInChildren(Stage.Renderer.GetType(), true) : [];
    if (cells.length > 0)
        (cells[cells.length - 1] as Stage.Renderer).sortingOrder = -1;  // the back layer, built last

    var first = loader.GetTileRes(MAP_ID, WINDOW_X, WINDOW_Y, MAP_WIDTH, MAP_HEIGHT);
    loadingLine("正在加载地图... (" + first.length + ")");
    say("fetching the small map and the first " + (first.length - 1) + " tiles round " + fmt(toPixel(unit.transform.position)));
    loadAll(first, "the first tiles", function () {
        loader.Load(MAP_ID, MAP_WIDTH, MAP_HEIGHT);
        mapReady = true;
        if (loadingView)
            loadingView.SetActive(false);
        say("map " + MAP_ID + " shown: " + MAP_WIDTH + " x " + MAP_HEIGHT + " px in " + Math.ceil(MAP_WIDTH / CELL) + " x " +
            Math.ceil(MAP_HEIGHT / CELL) + " WebP tiles, a window of " + (2 * WINDOW_X + 1) + " x " + (2 * WINDOW_Y + 1) +
            "; the walker stands at " + fmt(toPixel(unit.transform.position)));
    });
});

// A module of its own (its names stay out of the global scope).
export {};
