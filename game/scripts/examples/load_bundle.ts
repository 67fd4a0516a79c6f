// Loads the version table from the resource server and one bundle through the resource
// manager, then quits: run it with the host's script runner against the development server
// (see the README, "Scripts and content").
const KEY = "images/common/btnconfirm.png";

function quit(code: number): void {
    if (__quit)
        __quit(code);
}

Game.ResLoader.LoadConfig(
    false,
    (error: string) => {
        if (error) {
            console.error("the version table did not load:", error);
            quit(1);
            return;
        }
        console.log("version table loaded from the server; downloads allowed:", Game.ResLoader.isRemote);
        const request = Game.ResLoader.CreateAssetRequest(Game.AssetPriority.Normal1, KEY);
        Game.ResLoader.BeginAssetRequest(request, (done: Game.AssetRequest) => {
            if (done.error) {
                console.error("the bundle did not load:", done.error);
                quit(1);
                return;
            }
            const asset = done.mainAsset;
            console.log("loaded", asset.path, "loaded:", asset.loaded, "downloaded:", Game.ResLoader.IsDownloaded(KEY));
            quit(0);
        });
    },
    (progress: number) => console.log("table download", Math.round(progress * 100) + "%"));
