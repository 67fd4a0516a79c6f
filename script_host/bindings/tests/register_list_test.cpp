// The registration list: every bound class reachable under its full name with its base chain,
// and a TypeScript walk, checked by the compiler against the generated declarations, that
// reaches every bound member.
#include "bindings_test_support.h"

#include "resources/asset.h"
#include "resources/res_info.h"
#include "stage/application.h"
#include "stage/scene_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bindingstest {
namespace {

using namespace game;

// Checks what the script side sees of the registration lists, from three directions. One test
// looks up each class and its base in a live context and samples enumeration values; another
// compares the order of the lists with hand-written tables through CheckOrder, which has a test of
// its own. The last compiles a TypeScript walk and runs it after CoverageHarness has replaced the
// bound members with counting wrappers, then reads the counters. The harness is generated from the
// same class list that is registered, so a newly bound member fails the coverage test until the
// walk uses it.
TEST_F(RegisteredTest, EveryClassIsRegisteredUnderItsFullNameWithItsBase)
{
    for (const ClassDef* def : RixRegister::Classes()) {
        SCOPED_TRACE(def->FullName());
        // A result of 0 means the type was found and pushed, hence the pop that follows. The
        // assertion ends the test at the first class that is missing, and the trace above names
        // it.
        ASSERT_EQ(push_type(ctx, def->FullName().c_str()), 0);
        pop(ctx);
        EXPECT_EQ(RixScriptManager::GetCsType(def->FullName()), def->type);
        if (!def->base.empty()) {
            // A base without a dot belongs to the class's own module: module "Stage" with base
            // "Component" becomes "Stage.Component". A base from another module has to be written
            // with its module and is used as it stands.
            std::string base = def->base.find('.') == std::string::npos ? def->module + "." + def->base : def->base;
            EXPECT_EQ(Run(def->FullName() + ".prototype instanceof " + base), "true");
        }
    }
    // Enumerations are plain objects of numbers.
    EXPECT_EQ(Run("Stage.RuntimePlatform.Android + Stage.RuntimePlatform.IOS"), "7");
    // The values the engine and its runtime give: gaps, negative values, flag masks and aliases.
    const struct { const char* expr; const char* value; } values[] = {
        {"Stage.TypeCode.String", "18"},
        {"Stage.TypeCode.DateTime", "16"},
        {"Stage.BindingFlags.Public | Stage.BindingFlags.Instance", "20"},
        {"Stage.BindingFlags.IgnoreReturn", "16777216"},
        {"Stage.TypeAttributes.CustomFormatMask", "12582912"},
        {"Stage.TypeAttributes.Interface === Stage.TypeAttributes.ClassSemanticsMask", "true"},
        {"Stage.MemberTypes.All", "191"},
        {"Stage.CallingConventions.Any", "3"},
        {"Stage.TextureDimension.Unknown + ',' + Stage.TextureDimension.Tex2D", "-1,2"},
        {"Stage.RenderTextureFormat.RGB111110Float", "22"},
        {"Stage.RenderingPath.UsePlayerSettings", "-1"},
        {"Stage.HumanBodyBones.UpperChest + ',' + Stage.HumanBodyBones.LastBone", "54,55"},
        {"Stage.CameraEvent.AfterHaloAndLensFlares", "24"},
        {"Stage.SystemLanguage.ChineseSimplified + ',' + Stage.SystemLanguage.Unknown", "40,42"},
        {"Stage.ScreenOrientation.Landscape === Stage.ScreenOrientation.LandscapeLeft", "true"},
        {"Stage.CubemapFace.Unknown + ',' + Stage.CubemapFace.NegativeZ", "-1,5"},
        {"Stage.MeshTopology.Quads", "2"},
        {"Stage.SpritePackingRotation.Any", "15"},
        {"Stage.LoadSceneMode.Additive", "1"},
        {"Object.keys(Stage.SkinQuality).join()", "Auto,Bone1,Bone2,Bone4"},
    };
    // Results are compared as text, so one row can hold a number, a boolean or several values
    // joined by commas. Public | Instance, for example, is 16 | 4 and must read "20".
    for (const auto& v : values)
        EXPECT_EQ(Run(v.expr), v.value) << v.expr;
    // A struct box and an engine object cross back and forth.
    EXPECT_EQ(Run("var n = new Stage.Scenode('a'); n.transform.position = new Stage.Vector3(1, 2, 3); "
                  "n.transform.position.y + (n.transform.scenode === n ? 10 : 0)"),
              "12");
}

// The wrapper table, block by block, as scripts name the classes and enumerations.
const std::vector<std::vector<std::string>> CLASS_TABLE = {
    {"Stage.BaseObject", "Stage.Type", "Stage.Component", "Stage.Behaviour", "Stage.GameBehaviour", "Stage.Collider",
     "Stage.Texture", "Stage.Renderer", "Stage.StoredSettings", "Stage.Sprite", "Stage.AnimationCurve",
     "Stage.AsyncOperation", "Stage.BoxCollider", "Stage.TextAsset", "Stage.Shader", "Stage.Material",
     "Stage.Texture2D", "Stage.RenderTexture", "Stage.MeshRenderer", "Stage.SkinnedMeshRenderer",
     "Stage.ParticleRenderer", "Stage.Scenode", "Stage.Transform", "Stage.Animator", "Stage.Camera", "Stage.UIRect",
     "Stage.ParticleSystem", "Stage.AudioSource", "Stage.AudioClip", "Stage.PointerEventData", "Stage.Canvas",
     "Stage.CanvasGroup", "Stage.UIBehaviour", "Stage.Application", "Stage.Resolution", "Stage.Screen", "Stage.Time",
     "Stage.RectTransformUtility", "Stage.SystemInfo", "Stage.Graphics", "Stage.SceneManager", "Stage.Color",
     "Stage.Color32", "Stage.Vector2", "Stage.Vector3", "Stage.Vector4", "Stage.Bounds", "Stage.Quaternion",
     "Stage.Rect", "Stage.RectOffset", "Stage.Keyframe", "Stage.JavaObject", "Stage.JavaClass"},
    {"Stage.UI.Graphic", "Stage.UI.MaskableGraphic", "Stage.UI.Selectable", "Stage.UI.Text", "Stage.UI.UIText",
     "Stage.UI.UITextUrl", "Stage.UI.Image", "Stage.UI.RawImage", "Stage.UI.ActiveToggle", "Stage.UI.ActiveToggleGroup",
     "Stage.UI.Slider", "Stage.UI.ScrollRect", "Stage.UI.Scrollbar", "Stage.UI.Dropdown", "Stage.UI.InputField",
     "Stage.UI.LayoutElement"},
    {"Tween.UITweener", "Tween.TweenAlpha", "Tween.TweenSkinAlpha", "Tween.TweenColor", "Tween.TweenPath",
     "Tween.TweenPosition", "Tween.TweenTarget", "Tween.TweenRotation", "Tween.TweenScale", "Tween.TweenSlider",
     "Tween.TweenImageFillAmount"},
    {"Game.UIClickListener", "Game.UIDragListener", "Game.UITouchListener", "Game.InputListener",
     "Game.UnitStateListener", "Game.JoystickListener", "Game.UIPointerDownListener", "Game.UIPointerUpListener",
     "Game.UIPointerExitListener", "Game.ArrayHelper", "Game.ByteArray", "Game.UnitFollower", "Game.ParticleFollower",
     "Game.ResLoader", "Game.Asset", "Game.RequestBase", "Game.AssetRequest", "Game.DownloadRequest", "Game.UrlAsset",
     "Game.UrlAssetRequest", "Game.RangeLoader", "Game.TileMap", "Game.Tools", "Game.ElementsMapper",
     "Game.MapViewportChecker", "Game.TransformFollower", "Game.Timer", "Game.EditorUtility", "Game.Profiler",
     "Game.SpecialAnimationPlayer", "Game.Invoker", "Game.UiSpriteAltas", "Game.SystemSDK", "Game.FixedMessageBox",
     "Game.BuildDefines", "Game.CameraEffect", "Game.WebPMapLoader", "Game.IosSdk", "Game.AfterImageEffects",
     "Game.DonotDestroyManager", "Game.Config", "Game.Log", "Game.CustomBehaviour", "Game.UIFixedList", "Game.UIList",
     "Game.UIListItem", "Game.UIGroupList", "Game.UIGroupListItem", "Game.UIPolygon", "Game.DynCaller",
     "Game.MemValueRegister", "Game.Barcode", "Game.PCStreamingSetting", "Game.FPS"},
};
// Classes the host registers beyond the table: the element of ElementsMapper's pair lists.
const std::vector<std::string> CLASS_EXTRAS = {"Game.ObjectPair"};
// Table classes whose wrappers are written on another branch; the change that registers one
// removes it here (the check below fails until it does, so equality is asserted from then on).
const std::vector<std::string> CLASSES_PENDING = {};

// The table names 75 enumerations for module "Stage" in a descriptive list; 74 of them are told
// apart here (one of its entries may stand for two enumerations).
const std::vector<std::vector<std::string>> ENUM_TABLE = {
    {"Stage.HideFlags", "Stage.TypeAttributes", "Stage.MemberTypes", "Stage.GenericParameterAttributes",
     "Stage.BindingFlags", "Stage.CallingConventions", "Stage.TypeCode", "Stage.SendMessageOptions",
     "Stage.AnisotropicFiltering", "Stage.TextureDimension", "Stage.FilterMode", "Stage.TextureWrapMode",
     "Stage.ShadowCastingMode", "Stage.MotionVectorGenerationMode", "Stage.LightProbeUsage",
     "Stage.ReflectionProbeUsage", "Stage.SpritePackingMode", "Stage.SpritePackingRotation", "Stage.SpriteMeshType",
     "Stage.WrapMode", "Stage.MaterialGlobalIlluminationFlags", "Stage.TextureFormat", "Stage.RenderTextureFormat",
     "Stage.RenderTextureReadWrite", "Stage.SkinQuality", "Stage.ParticleSystemRenderMode",
     "Stage.ParticleSystemRenderSpace", "Stage.ParticleSystemSortMode", "Stage.ParticleSystemCustomData",
     "Stage.ParticleSystemStopBehavior", "Stage.PrimitiveType", "Stage.Space", "Stage.AnimatorUpdateMode",
     "Stage.AnimatorCullingMode", "Stage.AnimatorRecorderMode", "Stage.AvatarIKGoal", "Stage.AvatarIKHint",
     "Stage.HumanBodyBones", "Stage.AvatarTarget", "Stage.RenderingPath", "Stage.TransparencySortMode",
     "Stage.CameraClearFlags", "Stage.CameraType", "Stage.StereoTargetEyeMask", "Stage.DepthTextureMode",
     "Stage.CameraEvent", "Stage.AudioVelocityUpdateMode", "Stage.AudioRolloffMode", "Stage.AudioSourceCurveType",
     "Stage.FFTWindow", "Stage.AudioClipLoadType", "Stage.AudioDataLoadState", "Stage.RenderMode",
     "Stage.AdditionalCanvasShaderChannels", "Stage.RuntimePlatform", "Stage.ApplicationInstallMode",
     "Stage.ApplicationSandboxType", "Stage.SystemLanguage", "Stage.ThreadPriority", "Stage.NetworkReachability",
     "Stage.LogType", "Stage.StackTraceLogType", "Stage.UserAuthorization", "Stage.ScreenOrientation",
     "Stage.BatteryStatus", "Stage.OperatingSystemFamily", "Stage.GraphicsDeviceType", "Stage.GraphicsTier",
     "Stage.CopyTextureSupport", "Stage.NPOTSupport", "Stage.DeviceType", "Stage.MeshTopology", "Stage.CubemapFace",
     "Stage.LoadSceneMode", "Stage.Texture2D.ExportFlags", "Stage.Camera.StereoscopicEye",
     "Stage.Camera.MonoOrStereoscopicEye", "Stage.UIRect.Edge", "Stage.UIRect.Axis",
     "Stage.PointerEventData.InputButton"},
    {"Stage.UI.CanvasUpdate", "Stage.UI.TextAnchor", "Stage.UI.HorizontalWrapMode", "Stage.UI.VerticalWrapMode",
     "Stage.UI.FontStyle", "Stage.UI.TouchScreenKeyboardType", "Stage.UI.Selectable.Transition", "Stage.UI.Image.Type",
     "Stage.UI.Image.FillMethod", "Stage.UI.Slider.Direction", "Stage.UI.ScrollRect.MovementType",
     "Stage.UI.ScrollRect.ScrollbarVisibility", "Stage.UI.Scrollbar.Direction", "Stage.UI.InputField.ContentType",
     "Stage.UI.InputField.LineType", "Stage.UI.InputField.InputType", "Stage.UI.InputField.CharacterValidation"},
    {"Tween.UITweener.Method", "Tween.UITweener.Style", "Tween.Direction"},
    {"Game.QuakeDirection", "Game.AssetPriority", "Game.UrlAssetType", "Game.KeyCode"},
};

// Checks that `registered` follows `table` (flattened) in order, allowing entries of the table to
// be missing; returns the failures ("" when in order) and lists the missing entries in `missing`.
std::string CheckOrder(const std::vector<std::vector<std::string>>& table, const std::vector<std::string>& registered,
                       const std::vector<std::string>& extras, std::vector<std::string>& missing)
{
    // The blocks are joined into one list so that a single index expresses the order both inside a
    // block and from one block to the next.
    std::vector<std::string> flat;
    for (const auto& block : table)
        flat.insert(flat.end(), block.begin(), block.end());
    std::string failures;
    std::size_t at = 0; // the next table position a registered entry may take
    // Marks the table entries already met; it serves both to spot repeats and, at the end, to find
    // the gaps.
    std::vector<bool> seen(flat.size(), false);
    for (const std::string& name : registered) {
        // Extras are skipped before any lookup, so they may stand anywhere in the registration and
        // do not move the expected position.
        if (std::find(extras.begin(), extras.end(), name) != extras.end())
            continue;
        auto it = std::find(flat.begin(), flat.end(), name);
        if (it == flat.end()) {
            // An unknown name is reported and passed over, leaving the position unchanged, so the
            // entries after it are still checked properly.
            failures += name + ": not in the table\n";
            continue;
        }
        std::size_t index = static_cast<std::size_t>(it - flat.begin());
        // The repeat test comes first because a repeated entry also lies before `at` and would
        // otherwise be reported as out of order. In the order branch index < at means `at` is at
        // least 1, so flat[at - 1] exists; it is the furthest table entry registered so far.
        if (seen[index])
            failures += name + ": registered twice\n";
        else if (index < at)
            failures += name + ": registered after " + flat[at - 1] + ", which the table puts after it\n";
        seen[index] = true;
        // The position never moves back. With the table A, B, C and the registration C, A, B, C
        // sets it to 3, and then both A and B are reported as registered after C.
        at = std::max(at, index + 1);
    }
    // Names are appended to `missing` without clearing it, so a caller that reuses the vector must
    // empty it first. Gaps do not count as failures here; the caller decides which are acceptable.
    for (std::size_t i = 0; i < flat.size(); ++i)
        if (!seen[i])
            missing.push_back(flat[i]);
    return failures;
}

TEST(RegistrationOrder, ClassesAndEnumerationsFollowTheWrapperTable)
{
    // The sizes are written out a second time so that a line lost or added while editing the
    // tables is noticed, even if the registration changed in the same way.
    const std::vector<std::size_t> classBlocks = {53, 16, 11, 54};
    for (std::size_t i = 0; i < classBlocks.size(); ++i)
        EXPECT_EQ(CLASS_TABLE[i].size(), classBlocks[i]) << "class block " << i + 1;
    // The 6 are the enumerations nested in a class, such as "Stage.Camera.StereoscopicEye", which
    // close the first block.
    EXPECT_EQ(ENUM_TABLE[0].size(), 74u + 6u);
    EXPECT_EQ(ENUM_TABLE[1].size(), 17u);

    // The names are collected in registration order, since that order is what CheckOrder examines.
    std::vector<std::string> classes;
    for (const ClassDef* def : RixRegister::Classes())
        classes.push_back(def->FullName());
    std::vector<std::string> enums;
    for (const EnumDef* e : RixRegister::Enums())
        enums.push_back(e->module + "." + e->def.name);

    std::vector<std::string> missingClasses;
    std::vector<std::string> missingEnums;
    // Comparing with an empty string makes a failure print the whole list of problems at once, not
    // just the first.
    EXPECT_EQ(CheckOrder(CLASS_TABLE, classes, CLASS_EXTRAS, missingClasses), "");
    EXPECT_EQ(CheckOrder(ENUM_TABLE, enums, {}, missingEnums), "");
    // Used only to make the failure messages below readable; it has no part in the comparison.
    auto join = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    // The registration equals the table: every entry, once, in order (the order check above
    // refuses unknown and repeated entries).
    EXPECT_EQ(missingClasses, CLASSES_PENDING) << "table classes not registered: " << join(missingClasses);
    // Enumerations have no pending list, so a single gap in their table fails the test.
    EXPECT_TRUE(missingEnums.empty()) << "table enumerations not registered: " << join(missingEnums);
}

TEST(RegistrationOrder, TheOrderCheckCatchesSwapsUnknownsAndDuplicates)
{
    // Flattened, the positions are M.A 0, M.B 1 and M.C 2; the split into two blocks also
    // exercises the joining.
    const std::vector<std::vector<std::string>> table = {{"M.A", "M.B"}, {"M.C"}};
    std::vector<std::string> missing;
    // M.A moves the position to 1 and M.C, at 2, is still ahead of it, so skipping M.B is no
    // failure and only lists it as missing.
    EXPECT_EQ(CheckOrder(table, {"M.A", "M.C"}, {}, missing), "");
    EXPECT_EQ(missing, std::vector<std::string>{"M.B"});
    // Emptied because CheckOrder appends; the calls below look only at the returned text.
    missing.clear();
    // M.C moves the position to 3, so M.A at 0 comes too late.
    EXPECT_NE(CheckOrder(table, {"M.C", "M.A"}, {}, missing), "");
    EXPECT_NE(CheckOrder(table, {"M.A", "M.X"}, {}, missing), "");
    // The same registration that failed on the line above passes once M.X is declared an extra.
    EXPECT_EQ(CheckOrder(table, {"M.A", "M.X"}, {"M.X"}, missing), "");
    EXPECT_NE(CheckOrder(table, {"M.A", "M.A"}, {}, missing), "");
}

TEST_F(RegisteredTest, RegistrationKeepsTheStackBalancedAndCanRunAgainOnANewContext)
{
    // The fixture has already registered everything on its own context, so any value left behind
    // by a wrapper shows here.
    EXPECT_EQ(gettop(ctx), 0);
    Engine second;
    // A second engine beside the fixture's shows that registering does not rely on state that only
    // the first context has. Its reader returns an empty file for every path, and it gets no log
    // callback.
    ASSERT_TRUE(second.Create(
        "ws/", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
        nullptr));
    RixRegister::Register(second.ctx);
    EXPECT_EQ(gettop(second.ctx), 0);
    second.OnDestroy();
    // The static pointer is set back to the fixture's engine as the last step, after the second
    // one is destroyed. `second` is a local, so a pointer left on it would dangle once the test
    // returns, while the fixture still has its own teardown to run.
    Engine::engine = &engine;
}

std::string ReadFile(const std::filesystem::path& p)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string and no error.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// JS that counts calls of every bound member, keyed "Module.Class#member" (instance) or
// "Module.Class.member" (static).
std::string CoverageHarness()
{
    // Each wrapper starts its counter at 0, or at -1 when the member is not found, and passes the
    // call on with the same receiver and arguments. Accessors are replaced through their
    // descriptor, since reading o[n] on a prototype would run the getter without a real object. A
    // missing getter or setter stays undefined, and either a read or a write counts as reaching
    // the field.
    std::string js =
        "var __cov = {};\n"
        "function __wrapM(o, n, k) { var f = o[n]; if (typeof f !== 'function') { __cov[k] = -1; return; }"
        " __cov[k] = 0; o[n] = function () { __cov[k]++; return f.apply(this, arguments); }; }\n"
        "function __wrapA(o, n, k) { var d = Object.getOwnPropertyDescriptor(o, n); if (!d) { __cov[k] = -1; return; }"
        " __cov[k] = 0; Object.defineProperty(o, n, { configurable: true, enumerable: d.enumerable,"
        " get: d.get ? function () { __cov[k]++; return d.get.call(this); } : undefined,"
        " set: d.set ? function (v) { __cov[k]++; d.set.call(this, v); } : undefined }); }\n";
    for (const ClassDef* def : RixRegister::Classes()) {
        std::string full = def->FullName();
        for (const BindMember& m : def->members) {
            // Instance members are wrapped on the prototype, so objects created before or after
            // the harness runs are counted alike; static ones are wrapped on the class itself.
            std::string owner = m.isStatic ? full : full + ".prototype";
            std::string key = full + (m.isStatic ? "." : "#") + m.name;
            // For an instance method SetTileData of Game.TileMap this emits
            // __wrapM(Game.TileMap.prototype, 'SetTileData', 'Game.TileMap#SetTileData'). Names go
            // into the quotes unescaped, so they must be plain identifiers.
            js += std::string(m.kind == BindMember::Kind::Field ? "__wrapA(" : "__wrapM(") + owner + ", '" + m.name +
                  "', '" + key + "');\n";
        }
    }
    return js;
}

TEST_F(RegisteredTest, TypeCheckedScriptReachesEveryBoundMember)
{
    const std::filesystem::path src = QUVANE_SOURCE_DIR;
    const std::filesystem::path tsc = src / "game/node_modules/.bin/tsc";
    ASSERT_TRUE(std::filesystem::exists(tsc)) << "the TypeScript compiler is missing: run tools/setup/setup.sh";
    // The process id in the name keeps test processes running side by side out of each other's
    // output.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("bindings_ts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    const std::filesystem::path js = out / "all_members.js";
    // The paths are quoted so that spaces in them survive the shell, and both output streams go to
    // one log that the assertion below can print.
    std::string cmd = "\"" + tsc.string() + "\" -p \"" + (src / "script_host/bindings/tests/scripts/tsconfig.json").string() +
                      "\" --outFile \"" + js.string() + "\" > \"" + (out / "tsc.log").string() + "\" 2>&1";
    int rc = std::system(cmd.c_str());
    // Type errors make the compiler exit with a non-zero code, so a walk that disagrees with the
    // declarations stops the test before any of it runs.
    ASSERT_EQ(rc, 0) << "the TypeScript compiler refused the walk:\n" << ReadFile(out / "tsc.log");

    // The asset the walk works on: a loaded raw bundle.
    auto row = std::make_shared<ResInfo>();
    row->url = "walk/data.ab";
    row->raw = true;
    auto asset = stage::MakeRef<Asset>(row);
    // The bytes are handed over directly, so the asset is filled without a download or a file.
    asset->OnLoad(Asset::Bytes{1, 2, 3});
    // The walk finds the asset as the global testAsset, so it has to be set before the script
    // runs.
    pushglobalobj(ctx);
    RixScriptManager::PushObject(ctx, HostObject::From(asset));
    putfieldstr(ctx, -2, "testAsset");
    pop(ctx);

    // Stored settings the walk saves go to a folder of this run.
    stage::Application::SetPersistentDataPath((out / "data").string());
    // The scene the walk loads asynchronously.
    stage::SceneManager::RegisterScene("walk", [] {});
    // The harness has to run before the walk, because calls made on the unwrapped members would
    // not be counted. Its last statement is a call that returns nothing, so "undefined" shows it
    // ran to the end.
    ASSERT_EQ(Run(CoverageHarness(), "harness"), "undefined");
    // The walk's own result is the text of its failed checks, empty when they all held.
    std::string failed = Run(ReadFile(js), "all_members");
    EXPECT_EQ(failed, "") << "failed checks:\n" << failed;
    // A counter of 0 is a member the walk never used; -1 is one the harness could not find on its
    // class, and it gets the extra note.
    std::string missed = Run("var __m = []; for (var k in __cov) if (__cov[k] <= 0) __m.push(k + (__cov[k] < 0 ? ' (not registered)' : '')); __m.join('\\n')");
    EXPECT_EQ(missed, "") << "bound members the walk never reached:\n" << missed;
    // The message after the macro is evaluated only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    // Failed expectations still get here and the folder is removed, but a failed assertion returns
    // earlier and leaves it, with the compiler's log, for inspection.
    std::filesystem::remove_all(out);
}

} // namespace
} // namespace bindingstest
