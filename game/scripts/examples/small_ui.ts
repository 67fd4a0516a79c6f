// A small UI built by a script: a camera, an overlay canvas with a panel, a title with a
// Chinese line, and a progress bar that a timer fills; the script quits when the bar is full.
//
//   tsc -p game/scripts/examples/tsconfig.json --outFile /tmp/small_ui.js
//   quvane --script /tmp/small_ui.js --script-dir game/scripts --save-frames /tmp/frames --at-frames 1,60

Stage.Screen.SetResolution(480, 270);

var cameraNode = new Stage.Scenode("Main Camera");
var camera = cameraNode.AddComponent(Stage.Camera.GetType()) as Stage.Camera;
camera.clearFlags = Stage.CameraClearFlags.SolidColor;
camera.backgroundColor = new Stage.Color(0.08, 0.10, 0.16, 1);

var canvasNode = new Stage.Scenode("Canvas");
canvasNode.AddComponent(Stage.UIRect.GetType());
canvasNode.AddComponent(Stage.Canvas.GetType());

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

var panel = uiChild("Panel", canvasNode, 40, 40, 400, 190);
var panelImage = panel.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image;
panelImage.color = new Stage.Color(0.20, 0.36, 0.60, 1);

var title = uiChild("Title", panel, 20, 80, 360, 90);
var titleText = title.AddComponent(Stage.UI.Text.GetType()) as Stage.UI.Text;
titleText.fontSize = 22;
titleText.alignment = Stage.UI.TextAnchor.UpperCenter;
titleText.text = "Loading the world\n正在加载";

var barBack = uiChild("BarBack", panel, 20, 24, 360, 24);
(barBack.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image).color = new Stage.Color(0, 0, 0, 0.5);
var bar = uiChild("Bar", barBack, 0, 0, 360, 24);
var barImage = bar.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image;
barImage.color = new Stage.Color(0.95, 0.75, 0.25, 1);
barImage.type = Stage.UI.Image.Type.Filled;
barImage.fillMethod = Stage.UI.Image.FillMethod.Horizontal;
barImage.fillAmount = 0;

// Every 50 ms the bar grows by a twentieth; full, the script quits.
var filler = new Game.Timer("fill", 50, 0, function (timer: Game.Timer) {
    barImage.fillAmount = barImage.fillAmount + 0.05;
    if (barImage.fillAmount >= 1) {
        timer.Stop();
        Stage.Application.Quit();
    }
});
