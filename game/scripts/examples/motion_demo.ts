// Motion and effects driven by a script: a unit walks a path found on the tile map with
// TweenPath (hopping, its body turning to face the way), the camera follows it inside the map's
// bounds and shakes, after-images trail it, a tween pulses a marker at the destination and a
// CameraEffect tints the view for the last part of the walk.
//
//   tsc -p game/scripts/examples/tsconfig_motion.json --outFile /tmp/motion_demo.js
//   quvane --script /tmp/motion_demo.js --script-dir game/scripts --save-frames /tmp/frames --at-frames 30,90,150,210

Stage.Screen.SetResolution(480, 320);

// The map: 24 × 20 tiles of 20 pixels, a world unit being 10 pixels (2 units a tile), with a wall
// the walk must go round.
var ROWS = 20, COLS = 24, UNITS_PER_PIXEL = 0.1;
var mapNode = new Stage.Scenode("Map");
var map = mapNode.AddComponent(Game.TileMap.GetType()) as Game.TileMap;
map.Init(ROWS, COLS);
function blocked(x: number, y: number): boolean {
    return (x === 10 && y <= 12) || (y === 12 && x >= 4 && x <= 10);
}
for (var y = 0; y < ROWS; ++y)
    for (var x = 0; x < COLS; ++x)
        if (blocked(x, y)) map.SetTileCollision(x, y, 0);

function flatMaterial(r: number, g: number, b: number): Stage.Material {
    var m = new Stage.Material(Stage.Shader.Find("Unlit/Color"));
    m.color = new Stage.Color(r, g, b, 1);
    return m;
}
// A flat quad on the map (the x/z plane), w × h units, centred at (x, z).
function flatQuad(name: string, parent: Stage.Scenode | null, x: number, z: number, w: number, h: number, mat: Stage.Material): Stage.Scenode {
    var n = new Stage.Scenode(name);
    if (parent) n.transform.SetParent(parent.transform, false);
    n.transform.localPosition = new Stage.Vector3(x, 0, z);
    n.transform.localEulerAngles = new Stage.Vector3(90, 0, 0);
    n.transform.localScale = new Stage.Vector3(w, h, 1);
    (n.AddComponent(Stage.MeshRenderer.GetType()) as Stage.MeshRenderer).sharedMaterial = mat;
    return n;
}
var light = flatMaterial(0.42, 0.58, 0.36), dark = flatMaterial(0.36, 0.52, 0.31), wall = flatMaterial(0.30, 0.26, 0.24);
for (var ty = 0; ty < ROWS; ++ty)
    for (var tx = 0; tx < COLS; ++tx)
        flatQuad("tile", mapNode, tx * 2 + 1, ty * 2 + 1, 2, 2, blocked(tx, ty) ? wall : ((tx + ty) % 2 ? light : dark));

// The unit: a root moved by the path, a body turned and lifted by it, a skinned quad drawn.
var unit = new Stage.Scenode("Unit");
unit.transform.position = new Stage.Vector3(3, 0, 3);
var body = new Stage.Scenode("Body");
body.transform.SetParent(unit.transform, false);
var look = new Stage.Scenode("Look");
look.transform.SetParent(body.transform, false);
look.transform.localPosition = new Stage.Vector3(0, 0.3, 0);
look.transform.localEulerAngles = new Stage.Vector3(90, 0, 0);
look.transform.localScale = new Stage.Vector3(1.4, 2.2, 1);
var skin = look.AddComponent(Stage.SkinnedMeshRenderer.GetType()) as Stage.SkinnedMeshRenderer;
var unitMat = new Stage.Material(Stage.Shader.Find("Unlit/AlphaFade"));
unitMat.color = new Stage.Color(0.95, 0.35, 0.25, 1);
unitMat.SetFloat("_Alpha", 0.7);
skin.sharedMaterial = unitMat;
var trail = look.AddComponent(Game.AfterImageEffects.GetType()) as Game.AfterImageEffects;
trail.interval = 0.12;
trail.life = 0.6;
trail.SetRenderer(skin);

// The destination marker pulses (a scale tween playing ping-pong).
var goalX = 42, goalZ = 16;
var marker = flatQuad("Goal", null, goalX, goalZ, 1.5, 1.5, flatMaterial(0.98, 0.85, 0.2));
var pulse = Tween.TweenScale.Begin(marker, 0.4, new Stage.Vector3(2.6, 2.6, 1));
pulse.style = Tween.UITweener.Style.PingPong;
pulse.method = Tween.UITweener.Method.EaseInOut;

// The camera looks straight down from a rig that follows the unit (the follower keeps the
// rig at the unit's height), screen up being the map's +z.
var rig = new Stage.Scenode("Camera Rig");
var camNode = new Stage.Scenode("Main Camera");
camNode.tag = "MainCamera";
camNode.transform.SetParent(rig.transform, false);
camNode.transform.localPosition = new Stage.Vector3(0, 20, 0);
camNode.transform.localEulerAngles = new Stage.Vector3(90, 0, 0);
var cam = camNode.AddComponent(Stage.Camera.GetType()) as Stage.Camera;
cam.orthographic = true;
cam.orthographicSize = 8;
cam.backgroundColor = new Stage.Color(0.05, 0.05, 0.08, 1);
var follower = rig.AddComponent(Game.UnitFollower.GetType()) as Game.UnitFollower;
follower.boundaryWidth = COLS * 2;
follower.boundaryHeight = ROWS * 2;
follower.target = unit;
var tint = camNode.AddComponent(Game.CameraEffect.GetType()) as Game.CameraEffect;
var tintMat = new Stage.Material(Stage.Shader.Find("UI/Default"));
tintMat.color = new Stage.Color(1.0, 0.78, 0.62, 1);
tint.material = tintMat;
var tinted = 0;
tint.onRenderer = function () { tinted++; };

// The walk: the tile map's path in pixels, turned into world points.
var found = map.GetPathInPixel(30, 30, goalX * 10, goalZ * 10);
if (found === null)
    throw new Error("no path to the goal");
var pixels = found;
var path: Stage.Vector3[] = [];
for (var i = 0; i < pixels.length; ++i)
    path.push(new Stage.Vector3(pixels[i].x * UNITS_PER_PIXEL, 0, pixels[i].y * UNITS_PER_PIXEL));
Game.Log.log("path of " + path.length + " points to " + path[path.length - 1].x + ", " + path[path.length - 1].z);
var walk = Tween.TweenPath.Begin(unit, body, 0.05, path, 0.6, 0, 16);
walk.onApproach = function (d: number) {
    Game.Log.log("approaching, " + d.toFixed(2) + " units left");
    follower.Shake(Game.QuakeDirection.RightUp, 0.8, 0.5, 3);
    tint.enabled = true;
};
walk.onFinished = function () {
    Game.Log.log("arrived; tinted frames: " + tinted);
    var t = new Game.Timer("quit", 400, 0, function (timer: Game.Timer) {
        timer.Stop();
        Stage.Application.Quit();
    });
};
