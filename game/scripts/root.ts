// The root module of the sample game: the boot chain runs it once the script bundles are loaded.
// It shows that the host works: it logs, starts timers, reads a text asset and loads a picture
// through the resource manager, reacts to an SDK message, draws a UI text and an image, and says
// on the terminal what it did.

function say(line: string): void {
    Game.Log.log("[sample] " + line);
}

say("root script running (workspace " + __workSpace() + ")");

// Overlay canvas with a panel, a title and the picture, over the loading view.
var canvasNode = new Stage.Scenode("SampleCanvas");
canvasNode.AddComponent(Stage.UIRect.GetType());
canvasNode.AddComponent(Stage.Canvas.GetType());

function uiChild(name: string, parent: Stage.Scenode, x: number, y: number, w: number, h: number): Stage.Scenode {
    var node = new Stage.Scenode(name);
    var rect = node.AddComponent(Stage.UIRect.GetType()) as Stage.UIRect;
    node.transform.SetParent(parent.transform, false);
    rect.anchorMin = new Stage.Vector2(0.5, 0.5);
    rect.anchorMax = new Stage.Vector2(0.5, 0.5);
    rect.pivot = new Stage.Vector2(0.5, 0.5);
    rect.sizeDelta = new Stage.Vector2(w, h);
    rect.anchoredPosition = new Stage.Vector2(x, y);
    return node;
}

var panel = uiChild("Panel", canvasNode, 0, 40, 520, 220);
(panel.AddComponent(Stage.UI.Image.GetType()) as Stage.UI.Image).color = new Stage.Color(0.16, 0.30, 0.52, 0.92);
var title = uiChild("Title", panel, 0, 60, 480, 80);
var titleText = title.AddComponent(Stage.UI.Text.GetType()) as Stage.UI.Text;
titleText.fontSize = 24;
titleText.alignment = Stage.UI.TextAnchor.MiddleCenter;
titleText.text = "Quvane 示例游戏\n脚本已启动";
var status = uiChild("Status", panel, 40, -50, 400, 80);
var statusText = status.AddComponent(Stage.UI.Text.GetType()) as Stage.UI.Text;
statusText.fontSize = 16;
statusText.alignment = Stage.UI.TextAnchor.MiddleLeft;
statusText.text = "timers: 0";
var picture = uiChild("Picture", panel, -200, -50, 64, 64);
var pictureImage = picture.AddComponent(Stage.UI.RawImage.GetType()) as Stage.UI.RawImage;
say("drew a canvas with a text and an image");

// A repeating timer that counts, and a one-shot one.
var ticks = 0;
new Game.Timer("tick", 500, 0, function (timer: Game.Timer) {
    ticks = timer.CallCount;
    statusText.text = "timers: " + ticks + " ticks";
    if (ticks === 1 || ticks % 10 === 0)
        say("tick timer fired " + ticks + " time(s)");
});
new Game.Timer("once", 1000, 1, function () {
    say("one-shot timer fired after 1 s");
});

// A text asset (a raw row) and a picture bundle through the resource manager.
var request = Game.ResLoader.CreateAssetsRequest(Game.AssetPriority.Normal1, ["raw/greeting.txt", "images/common/btnConfirm.png"]);
Game.ResLoader.BeginAssetRequest(request, function (r: Game.AssetRequest) {
    if (r.error) {
        say("loading assets failed: " + r.error);
        return;
    }
    var text = Game.ResLoader.LoadAsset("raw/greeting.txt");
    var line = "";
    var bytes = text ? text.bytes : null;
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

// SDK messages from the platform host.
Game.SystemSDK.onMessage = function (msg: string) {
    say("SDK message received: " + msg);
    titleText.text = "Quvane 示例游戏\n收到平台消息";
};
Game.SystemSDK.onApplicationPause = function (paused: boolean) {
    say(paused ? "paused" : "resumed");
};
say("waiting for SDK messages");

// A module of its own (its names stay out of the global scope).
export {};
