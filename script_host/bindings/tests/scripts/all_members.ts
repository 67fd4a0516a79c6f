// Calls every member of every bound class at least once, through the names and types of the
// generated declarations (game/types/host.d.ts). Run by the binding tests after the TypeScript
// compiler has checked it; the test counts which members were reached.
declare function print(...args: any[]): void;

var checks: string[] = [];
function check(ok: boolean, what: string): void {
    if (!ok) checks.push(what);
}
function attempt(f: () => void): string {
    try {
        f();
        return "";
    } catch (e) {
        return String((e as Error).message);
    }
}

// ---- Stage: objects, scene objects, components ---------------------------------------------
var base = new Stage.BaseObject();
check(base.GetInstanceID() > 0, "GetInstanceID");
check(base.ToString() === "Object", "BaseObject.ToString " + base.ToString());
check(!base.isDestroyed, "isDestroyed");
var node = new Stage.Scenode("walker");
var other = new Stage.Scenode();
check(Stage.BaseObject.op_Equality(node, node) && Stage.BaseObject.op_Inequality(node, other), "op_Equality");
check(Stage.BaseObject.op_Implicit(node), "op_Implicit");
var copy = Stage.BaseObject.Instantiate(node);
var copy2 = Stage.BaseObject.Instantiate(node, other.transform);
check(copy2.transform.parent === other.transform, "Instantiate under parent");
Stage.BaseObject.DontDestroyOnLoad(other);
Stage.BaseObject.Destroy(copy);
Stage.BaseObject.Destroy(copy2, 0.5);
Stage.BaseObject.DestroyImmediate(new Stage.Scenode("gone"));
check(Stage.BaseObject.GetType().Name === "Object", "BaseObject.GetType");

var t = Stage.Type.GetType("Stage.Scenode");
check(t.Name === "Scenode" && t.FullName === "Stage.Scenode", "Type names");
check(t.BaseType.Name === "Object", "BaseType");
check(Stage.BaseObject.GetType().IsAssignableFrom(t) && t.IsSubclassOf(Stage.BaseObject.GetType()), "Type relations");
check(t.ToString() === "Scenode", "Type.ToString");

node.name = "walker2";
node.layer = 3;
node.tag = "Player";
check(node.name === "walker2" && node.layer === 3 && node.tag === "Player", "Scenode fields");
check(node.CompareTag("Player"), "Scenode.CompareTag");
node.SetActive(true);
check(node.activeSelf && node.activeInHierarchy, "active");
var child = new Stage.Scenode("child");
child.transform.SetParent(node.transform);
check(child.parent === node && node.FindChild("child") === child, "hierarchy");
var custom = node.AddComponent(Game.CustomBehaviour.GetType()) as Game.CustomBehaviour;
check(custom instanceof Game.CustomBehaviour, "AddComponent");
check(node.componentCount === 2, "componentCount " + node.componentCount);
check(node.GetComponent(Game.CustomBehaviour.GetType()) === custom, "GetComponent(type)");
check(node.GetComponent("CustomBehaviour") === custom, "GetComponent(name)");
check(node.GetComponents(Stage.Component.GetType()).length === 2, "GetComponents");
check(node.GetComponentInChildren(Stage.Transform.GetType()) === node.transform, "GetComponentInChildren");
check(node.GetComponentInChildren(Stage.Transform.GetType(), true) === node.transform, "GetComponentInChildren(all)");
check(node.GetComponentsInChildren(Stage.Transform.GetType()).length === 2, "GetComponentsInChildren");
check(node.GetComponentsInChildren(Stage.Transform.GetType(), true).length === 2, "GetComponentsInChildren(all)");
node.SendMessage("NoSuchCall");
node.SendMessage("NoSuchCall", "arg");
check(Stage.Scenode.Find("walker2") === node, "Scenode.Find");
check(Stage.Scenode.FindWithTag("Player") === node, "FindWithTag");
check(Stage.Scenode.RootObjects().length >= 2, "RootObjects");

check(custom.scenode === node && custom.transform === node.transform && custom.name === "walker2", "Component fields");
check(custom.GetComponent(Stage.Transform.GetType()) === node.transform, "Component.GetComponent(type)");
check(custom.GetComponent("Transform") === node.transform, "Component.GetComponent(name)");
check(custom.GetComponents(Stage.Transform.GetType()).length === 1, "Component.GetComponents");
check(custom.GetComponentInChildren(Stage.Transform.GetType()) === node.transform, "Component.GetComponentInChildren");
check(custom.GetComponentInChildren(Stage.Transform.GetType(), false) === node.transform, "Component.GetComponentInChildren2");
check(custom.CompareTag("Player"), "Component.CompareTag");
check(new Stage.Component().scenode === null, "Component ctor");

custom.enabled = false;
check(!custom.enabled && !custom.isActiveAndEnabled, "Behaviour.enabled");
custom.enabled = true;
check(!custom.Invoke("nothing", 1) && !custom.InvokeRepeating("nothing", 1, 1), "Invoke by unknown name");
custom.CancelInvoke();
custom.CancelInvoke("nothing");
check(!custom.IsInvoking() && !custom.IsInvoking("nothing"), "IsInvoking");
custom.StopAllCoroutines();

// ---- Transforms -----------------------------------------------------------------------------
var tr = node.transform;
tr.localPosition = new Stage.Vector3(1, 2, 3);
tr.localRotation = Stage.Quaternion.identity;
tr.localScale = Stage.Vector3.one;
tr.localEulerAngles = Stage.Vector3.zero;
tr.position = new Stage.Vector3(1, 2, 3);
tr.rotation = Stage.Quaternion.Euler(0, 90, 0);
tr.eulerAngles = new Stage.Vector3(0, 0, 0);
check(tr.localPosition.x === 1 && tr.position.z === 3, "positions");
check(tr.localRotation.w > 0.99 && tr.rotation.w > 0.99 && tr.localScale.y === 1, "rotation and scale");
check(tr.localEulerAngles.x === 0 && tr.eulerAngles.y === 0 && tr.lossyScale.x === 1, "angles");
check(tr.right.x === 1 && tr.up.y === 1 && tr.forward.z === 1, "axes");
check(tr.root === tr && child.transform.root === tr && tr.childCount === 1, "root, childCount");
check(tr.TransformPoint(Stage.Vector3.zero).x === 1 && tr.InverseTransformPoint(new Stage.Vector3(1, 2, 3)).x === 0, "points");
check(tr.TransformDirection(Stage.Vector3.up).y === 1 && tr.InverseTransformDirection(Stage.Vector3.up).y === 1, "directions");
check(tr.TransformVector(Stage.Vector3.one).x === 1 && tr.InverseTransformVector(Stage.Vector3.one).x === 1, "vectors");
tr.Translate(Stage.Vector3.one);
tr.Translate(Stage.Vector3.one, true);
tr.Rotate(Stage.Vector3.zero);
tr.Rotate(Stage.Vector3.zero, true);
tr.LookAt(new Stage.Vector3(0, 0, 100));
tr.LookAt(new Stage.Vector3(0, 0, 100), Stage.Vector3.up);
var c2 = new Stage.Scenode("c2").transform;
check(c2.SetParent(tr) && c2.SetParent(tr, false), "SetParent");
c2.parent = tr;
check(c2.parent === tr && tr.GetChild(1) === c2 && c2.GetSiblingIndex() === 1, "GetChild");
c2.SetSiblingIndex(0);
c2.SetAsLastSibling();
c2.SetAsFirstSibling();
check(tr.Find("c2") === c2 && c2.IsChildOf(tr), "Find, IsChildOf");
tr.DetachChildren();
check(tr.childCount === 0, "DetachChildren");

var uiNode = new Stage.Scenode("ui");
var rect = uiNode.AddComponent(Stage.UIRect.GetType()) as Stage.UIRect;
rect.anchorMin = Stage.Vector2.zero;
rect.anchorMax = Stage.Vector2.one;
rect.pivot = new Stage.Vector2(0.5, 0.5);
rect.sizeDelta = new Stage.Vector2(100, 40);
rect.anchoredPosition = new Stage.Vector2(1, 1);
rect.anchoredPosition3D = new Stage.Vector3(1, 1, 0);
rect.offsetMin = rect.offsetMin;
rect.offsetMax = rect.offsetMax;
check(rect.anchorMin.x === 0 && rect.anchorMax.x === 1 && rect.pivot.x === 0.5, "anchors");
check(rect.sizeDelta.x === 100 && rect.anchoredPosition.x === 1 && rect.anchoredPosition3D.x === 1, "size");
check(rect.rect.width >= 0, "rect");
rect.SetSizeWithCurrentAnchors(0, 50);
check(rect.GetWorldCorners().length === 4 && rect.GetLocalCorners().length === 4, "corners");
check(new Stage.UIRect() instanceof Stage.Transform, "UIRect ctor");

// ---- Application, screen, time, scenes ------------------------------------------------------
check(Stage.Application.platform === Stage.RuntimePlatform.LinuxDesktop || Stage.Application.platform >= 0, "platform");
check(typeof Stage.Application.isMobilePlatform === "boolean" && typeof Stage.Application.version === "string", "app info");
check(typeof Stage.Application.persistentDataPath === "string" && typeof Stage.Application.streamingAssetsPath === "string", "paths");
check(typeof Stage.Application.isPlaying === "boolean", "isPlaying");
Stage.Application.targetFrameRate = 30;
Stage.Application.runInBackground = true;
check(Stage.Application.targetFrameRate === 30 && Stage.Application.runInBackground, "app settings");
Stage.Application.OpenURL("https://example.invalid/");
Stage.Application.Quit();
check(new Stage.Application() !== null, "Application ctor");
Stage.Screen.SetResolution(800, 600);
check(Stage.Screen.width === 800 && Stage.Screen.height === 600 && Stage.Screen.dpi > 0, "screen");
Stage.Time.fixedDeltaTime = 0.02;
Stage.Time.maximumDeltaTime = 0.3;
Stage.Time.timeScale = 1;
check(Stage.Time.time >= 0 && Stage.Time.deltaTime >= 0 && Stage.Time.unscaledTime >= 0, "time");
check(Stage.Time.unscaledDeltaTime >= 0 && Stage.Time.fixedTime >= 0 && Stage.Time.fixedDeltaTime > 0, "time 2");
check(Stage.Time.maximumDeltaTime > 0 && Stage.Time.timeScale === 1 && Stage.Time.frameCount >= 0, "time 3");
check(!Stage.Time.inFixedTimeStep && Stage.Time.realtimeSinceStartup >= 0, "time 4");
check(!Stage.SceneManager.HasScene("nowhere") && !Stage.SceneManager.LoadScene("nowhere"), "scenes");
check(typeof Stage.SceneManager.GetActiveSceneName() === "string", "active scene");
check(new Stage.Screen() !== null && new Stage.Time() !== null && new Stage.SceneManager() !== null, "static class ctors");

// ---- Math structs -----------------------------------------------------------------------------
var v2 = new Stage.Vector2(3, 4);
check(v2.magnitude === 5 && v2.sqrMagnitude === 25 && v2.normalized.x === 0.6000000238418579, "Vector2 length");
check(Stage.Vector2.zero.x === 0 && Stage.Vector2.one.y === 1 && Stage.Vector2.up.y === 1 && Stage.Vector2.down.y === -1, "Vector2 consts");
check(Stage.Vector2.left.x === -1 && Stage.Vector2.right.x === 1, "Vector2 consts 2");
v2.x = 6;
v2.y = 8;
v2.Normalize();
v2.Set(1, 2);
v2.set_Item(0, 5);
check(v2.get_Item(0) === 5 && v2.ToString() === "(5, 2)" && v2.Equals(new Stage.Vector2(5, 2)), "Vector2 members");
check(attempt(function () { v2.get_Item(2); }).indexOf("Invalid Vector2 index") >= 0, "Vector2 index");
var a2 = new Stage.Vector2(1, 0), b2 = new Stage.Vector2(0, 1);
check(Stage.Vector2.Dot(a2, b2) === 0 && Stage.Vector2.Scale(a2, b2).x === 0 && Stage.Vector2.Distance(a2, a2) === 0, "Vector2 statics");
check(Stage.Vector2.Lerp(a2, b2, 0.5).x === 0.5 && Stage.Vector2.LerpUnclamped(a2, b2, 2).y === 2, "Vector2 lerp");
check(Stage.Vector2.Min(a2, b2).x === 0 && Stage.Vector2.Max(a2, b2).x === 1, "Vector2 min max");
check(Stage.Vector2.MoveTowards(a2, b2, 10).y === 1 && Stage.Vector2.ClampMagnitude(v2, 1).magnitude <= 1.0001, "Vector2 move");
check(Stage.Vector2.Angle(a2, b2) === 90 && Stage.Vector2.SignedAngle(a2, b2) === 90, "Vector2 angles");
check(Stage.Vector2.op_Addition(a2, b2).y === 1 && Stage.Vector2.op_Subtraction(a2, b2).y === -1, "Vector2 ops");
check(Stage.Vector2.op_UnaryNegation(a2).x === -1 && Stage.Vector2.op_Multiply(a2, 2).x === 2 && Stage.Vector2.op_Multiply(3, a2).x === 3, "Vector2 ops 2");
check(Stage.Vector2.op_Division(a2, 2).x === 0.5 && Stage.Vector2.op_Equality(a2, a2) && Stage.Vector2.op_Inequality(a2, b2), "Vector2 ops 3");
check(Stage.Vector2.op_Implicit(new Stage.Vector3(1, 2, 3)).y === 2, "Vector2 implicit");
check((Stage.Vector2.op_Implicit(a2) as Stage.Vector3).z === 0, "Vector2 implicit 2");

var v3 = new Stage.Vector3(1, 2, 2);
check(v3.magnitude === 3 && v3.sqrMagnitude === 9 && new Stage.Vector3(2, 0).x === 2 && new Stage.Vector3().z === 0, "Vector3 ctor");
v3.x = 0;
v3.y = 3;
v3.z = 4;
check(v3.normalized.y === 0.6000000238418579, "Vector3 normalized");
v3.Normalize();
v3.Set(1, 0, 0);
check(v3.ToString() === "(1, 0, 0)", "Vector3.ToString " + v3.ToString());
check(Stage.Vector3.zero.x === 0 && Stage.Vector3.one.x === 1 && Stage.Vector3.up.y === 1 && Stage.Vector3.down.y === -1, "Vector3 consts");
check(Stage.Vector3.left.x === -1 && Stage.Vector3.right.x === 1 && Stage.Vector3.forward.z === 1 && Stage.Vector3.back.z === -1, "Vector3 consts 2");
var x3 = Stage.Vector3.right, y3 = Stage.Vector3.up;
check(Stage.Vector3.Dot(x3, y3) === 0 && Stage.Vector3.Cross(x3, y3).z === 1 && Stage.Vector3.Scale(x3, y3).x === 0, "Vector3 statics");
check(Stage.Vector3.Distance(x3, x3) === 0 && Stage.Vector3.Lerp(x3, y3, 1).y === 1 && Stage.Vector3.LerpUnclamped(x3, y3, 2).y === 2, "Vector3 lerp");
check(Stage.Vector3.Min(x3, y3).x === 0 && Stage.Vector3.Max(x3, y3).y === 1 && Stage.Vector3.MoveTowards(x3, y3, 5).y === 1, "Vector3 minmax");
check(Stage.Vector3.ClampMagnitude(new Stage.Vector3(0, 5, 0), 1).y === 1 && Stage.Vector3.Project(x3, x3).x === 1, "Vector3 clamp");
check(Stage.Vector3.ProjectOnPlane(x3, x3).x === 0 && Stage.Vector3.Reflect(x3, x3).x === -1, "Vector3 plane");
check(Stage.Vector3.Angle(x3, y3) === 90 && Stage.Vector3.SignedAngle(x3, y3, Stage.Vector3.forward) === 90, "Vector3 angles");
check(Stage.Vector3.op_Addition(x3, y3).y === 1 && Stage.Vector3.op_Subtraction(x3, y3).y === -1 && Stage.Vector3.op_UnaryNegation(x3).x === -1, "Vector3 ops");
check(Stage.Vector3.op_Multiply(x3, 2).x === 2 && Stage.Vector3.op_Multiply(2, x3).x === 2 && Stage.Vector3.op_Division(x3, 2).x === 0.5, "Vector3 ops 2");
check(Stage.Vector3.op_Equality(x3, x3) && Stage.Vector3.op_Inequality(x3, y3), "Vector3 eq");
check(Stage.Vector3.op_Implicit(new Stage.Vector2(1, 2)).y === 2 && (Stage.Vector3.op_Implicit(x3) as Stage.Vector2).x === 1, "Vector3 implicit");

var v4 = new Stage.Vector4(0, 0, 3, 4);
check(v4.magnitude === 5 && v4.sqrMagnitude === 25 && v4.normalized.w === 0.800000011920929 && new Stage.Vector4().x === 0, "Vector4");
v4.x = 1;
v4.y = 0;
v4.z = 0;
v4.w = 0;
v4.Normalize();
v4.Set(1, 0, 0, 0);
check(Stage.Vector4.zero.x === 0 && Stage.Vector4.one.w === 1 && Stage.Vector4.Dot(v4, v4) === 1 && Stage.Vector4.Distance(v4, v4) === 0, "Vector4 statics");
check(Stage.Vector4.Lerp(v4, Stage.Vector4.zero, 1).x === 0 && Stage.Vector4.Scale(v4, v4).x === 1, "Vector4 lerp");
check(Stage.Vector4.op_Addition(v4, v4).x === 2 && Stage.Vector4.op_Subtraction(v4, v4).x === 0 && Stage.Vector4.op_UnaryNegation(v4).x === -1, "Vector4 ops");
check(Stage.Vector4.op_Multiply(v4, 2).x === 2 && Stage.Vector4.op_Multiply(2, v4).x === 2 && Stage.Vector4.op_Division(v4, 2).x === 0.5, "Vector4 ops 2");
check(Stage.Vector4.op_Equality(v4, v4) && Stage.Vector4.op_Inequality(v4, Stage.Vector4.zero), "Vector4 eq");
check(Stage.Vector4.op_Implicit(Stage.Vector3.one).w === 0 && (Stage.Vector4.op_Implicit(v4) as Stage.Vector3).x === 1, "Vector4 implicit");

var q = new Stage.Quaternion(0, 0, 0, 1);
q.x = 0;
q.y = 0;
q.z = 0;
q.w = 2;
q.Normalize();
check(q.w === 1 && q.normalized.w === 1 && q.eulerAngles.x === 0 && new Stage.Quaternion().x === 0, "Quaternion");
q.Set(0, 0, 0, 1);
var q90 = Stage.Quaternion.AngleAxis(90, Stage.Vector3.up);
check(Stage.Quaternion.Dot(q, Stage.Quaternion.identity) === 1 && Stage.Quaternion.Inverse(q).w === 1, "Quaternion statics");
check(Math.abs(Stage.Quaternion.Angle(q, q90) - 90) < 0.01 && Stage.Quaternion.Euler(0, 90, 0).y > 0.7 && Stage.Quaternion.Euler(new Stage.Vector3(0, 90, 0)).y > 0.7, "Euler");
check(Stage.Quaternion.LookRotation(Stage.Vector3.forward).w > 0.99 && Stage.Quaternion.LookRotation(Stage.Vector3.forward, Stage.Vector3.up).w > 0.99, "LookRotation");
check(Stage.Quaternion.FromToRotation(Stage.Vector3.right, Stage.Vector3.right).w > 0.99, "FromToRotation");
check(Stage.Quaternion.Slerp(q, q90, 0).w > 0.99 && Stage.Quaternion.SlerpUnclamped(q, q90, 0).w > 0.99 && Stage.Quaternion.Lerp(q, q90, 0).w > 0.99, "Slerp");
check(Stage.Quaternion.RotateTowards(q, q90, 1000).y > 0.7, "RotateTowards");
check(Stage.Quaternion.op_Multiply(q, q90).y > 0.7 && Math.abs((Stage.Quaternion.op_Multiply(q90, Stage.Vector3.forward) as Stage.Vector3).x - 1) < 1e-5, "Quaternion ops");
check(Stage.Quaternion.op_Equality(q, q) && Stage.Quaternion.op_Inequality(q, q90), "Quaternion eq");

var col = new Stage.Color(1, 0, 0);
col.r = 1;
col.g = 0.5;
col.b = 0;
col.a = 1;
check(new Stage.Color().a === 0 && new Stage.Color(1, 1, 1, 0.5).a === 0.5 && col.g === 0.5, "Color ctor");
check(Stage.Color.white.r === 1 && Stage.Color.black.r === 0 && Stage.Color.red.r === 1 && Stage.Color.green.g === 1, "Color consts");
check(Stage.Color.blue.b === 1 && Stage.Color.yellow.r === 1 && Stage.Color.cyan.b === 1 && Stage.Color.magenta.b === 1, "Color consts 2");
check(Stage.Color.gray.r === 0.5 && Stage.Color.clear.a === 0 && col.grayscale > 0 && col.maxColorComponent === 1, "Color members");
check(Stage.Color.Lerp(Stage.Color.black, Stage.Color.white, 1).r === 1 && Stage.Color.op_Addition(col, col).r === 2, "Color ops");
check(Stage.Color.op_Subtraction(col, col).r === 0 && Stage.Color.op_Multiply(col, col).g === 0.25 && Stage.Color.op_Multiply(col, 2).r === 2, "Color ops 2");
check(Stage.Color.op_Division(col, 2).r === 0.5 && Stage.Color.op_Equality(col, col) && Stage.Color.op_Inequality(col, Stage.Color.clear), "Color ops 3");
var c32 = new Stage.Color32(255, 0, 0, 255);
c32.r = 255;
c32.g = 0;
c32.b = 0;
c32.a = 255;
check(Stage.Color.op_Implicit(c32).r === 1 && Stage.Color32.op_Implicit(Stage.Color.red).r === 255 && new Stage.Color32().a === 0, "Color32");
check(Stage.Color32.Lerp(c32, c32, 0.5).g === 0 && c32.b === 0 && c32.a === 255, "Color32 lerp");

var r = new Stage.Rect(0, 0, 10, 20);
r.x = 1;
r.y = 1;
r.width = 10;
r.height = 20;
check(r.xMin === 1 && r.yMin === 1 && r.xMax === 11 && r.yMax === 21 && new Stage.Rect().width === 0, "Rect edges");
check(r.position.x === 1 && r.size.y === 20 && r.min.x === 1 && r.max.y === 21 && r.center.x === 6, "Rect points");
check(r.Contains(new Stage.Vector2(2, 2)) && r.Overlaps(Stage.Rect.MinMaxRect(0, 0, 5, 5)), "Rect tests");
check(Stage.Rect.op_Equality(r, r) && Stage.Rect.op_Inequality(r, new Stage.Rect()), "Rect eq");

var bounds = new Stage.Bounds(Stage.Vector3.zero, new Stage.Vector3(2, 2, 2));
bounds.center = Stage.Vector3.zero;
bounds.extents = Stage.Vector3.one;
check(bounds.size.x === 2 && bounds.min.x === -1 && bounds.max.x === 1 && new Stage.Bounds().size.x === 0, "Bounds");
bounds.SetMinMax(new Stage.Vector3(-1, -1, -1), Stage.Vector3.one);
bounds.Encapsulate(new Stage.Vector3(3, 0, 0));
bounds.Encapsulate(new Stage.Bounds(Stage.Vector3.zero, Stage.Vector3.one));
bounds.Expand(0);
check(bounds.Contains(new Stage.Vector3(2, 0, 0)) && bounds.Intersects(bounds), "Bounds tests");
check(bounds.ClosestPoint(new Stage.Vector3(10, 0, 0)).x === 3 && bounds.SqrDistance(new Stage.Vector3(4, 0, 0)) === 1, "Bounds distance");
check(Stage.Bounds.op_Equality(bounds, bounds) && Stage.Bounds.op_Inequality(bounds, new Stage.Bounds()), "Bounds eq");

var off = new Stage.RectOffset(1, 2, 3, 4);
off.left = 1;
off.right = 2;
off.top = 3;
off.bottom = 4;
check(off.horizontal === 3 && off.vertical === 7 && new Stage.RectOffset().left === 0, "RectOffset");
check(off.Add(new Stage.Rect(0, 0, 10, 10)).width === 13 && off.Remove(new Stage.Rect(0, 0, 10, 10)).width === 7, "RectOffset add");

// ---- Game --------------------------------------------------------------------------------------
var bytes = new Game.ByteArray(null, [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
check(typeof bytes.IsLittleEndian === "boolean", "IsLittleEndian");
bytes.useLittleEndian = bytes.useLittleEndian;
bytes.WriteBoolean(true);
bytes.WriteByte(300);
bytes.WriteInt16(-2);
bytes.WriteInt32(123456);
bytes.WriteInt64(-9);
bytes.WriteSingle(1.5);
bytes.WriteDouble(2.25);
bytes.WriteBytes([7, 8]);
bytes.WriteString("héllo");
bytes.WriteVector2(new Stage.Vector2(1, 2));
bytes.WriteVector3(new Stage.Vector3(1, 2, 3));
bytes.WriteVector4(new Stage.Vector4(1, 2, 3, 4));
bytes.WriteColor(Stage.Color.red);
var written = bytes.GetWriteBytes();
var reader = new Game.ByteArray(written, null);
check(reader.ReadLength() === written.length && reader.ReadPosition() === 0, "ByteArray lengths");
check(reader.ReadBoolean() && reader.ReadByte() === 44 && reader.ReadInt16() === -2 && reader.ReadInt32() === 123456, "ByteArray ints");
check(reader.ReadInt64() === -9 && reader.ReadSingle() === 1.5 && reader.ReadDouble() === 2.25, "ByteArray numbers");
check(reader.ReadBytes(2).join() === "7,8" && reader.ReadString() === "héllo", "ByteArray bytes and text");
check(reader.ReadVector2().y === 2 && reader.ReadVector3().z === 3 && reader.ReadVector4().w === 4 && reader.ReadColor().r === 1, "ByteArray structs");
reader.SetReadPosition(0);
check(attempt(function () { reader.SetReadPosition(written.length); reader.ReadInt32(); }).indexOf("throw") === 0, "ByteArray short read");
reader.Dispose();

var fired = 0;
var timer = new Game.Timer("walk", 1000, 1, function (tm: Game.Timer) { fired++; });
check(timer.Name === "walk" && !timer.Dead && timer.MaxTime === 1000 && timer.LeftTime <= 1000, "Timer fields");
check(timer.CallCount === 0 && timer.CallCountDelta >= 0 && timer.Loop === 1 && timer.TargetInterval >= 0, "Timer counts");
timer.SetIntervalCall(100, function (tm: Game.Timer) {});
timer.ResetTimer(500, 2, null);
timer.Stop();
check(timer.Dead, "Timer.Stop");

Game.BuildDefines.defines = Game.BuildDefines.defines;
Game.Config.remoteResUrl = Game.Config.remoteResUrl;
Game.Config.plat = Game.Config.plat;
Game.Config.gameid = 7;
Game.Config.productName = Game.Config.productName;
Game.Config.bundleId = Game.Config.bundleId;
Game.Config.apkpath = Game.Config.apkpath;
check(Game.Config.gameid === 7, "Config");
check(typeof Game.PCStreamingSetting.channelID === "string", "channelID");
check(new Game.BuildDefines() !== null && new Game.Config() !== null && new Game.PCStreamingSetting() !== null, "ctors");
Game.MemValueRegister.RegString("s", "v");
Game.MemValueRegister.RegInt("i", 3);
Game.MemValueRegister.RegBool("b", true);
check(Game.MemValueRegister.GetString("s") === "v" && Game.MemValueRegister.GetInt("i") === 3 && Game.MemValueRegister.GetBool("b"), "registers");
check(Game.MemValueRegister.Has("s") && attempt(function () { Game.MemValueRegister.GetInt("s"); }).indexOf("throw") === 0, "register kinds");
Game.MemValueRegister.Clear();
check(!Game.MemValueRegister.Has("s") && new Game.MemValueRegister() !== null, "register clear");

var dog = new Stage.Scenode("dog");
check(Game.DynCaller.Invoke(null, dog, "CompareTag", null, ["Untagged"]) === true, "DynCaller.Invoke");
check(attempt(function () { Game.DynCaller.JavaInvoke(null, dog, "CallStatic", null, "m", []); }).indexOf("MissingMethod") >= 0, "JavaInvoke");
check(Game.DynCaller.IsGeneric([Stage.Scenode.GetType()]) && !Game.DynCaller.IsGeneric([]), "IsGeneric");
check(new Game.DynCaller() !== null, "DynCaller ctor");
check(Game.ArrayHelper.GetArrayLength(null) === 0, "ArrayHelper length");
check(attempt(function () { Game.ArrayHelper.GetArrayValue(dog, 0); }).indexOf("not a host array") >= 0, "ArrayHelper value");
check(attempt(function () { Game.ArrayHelper.SetArrayValue(dog, 0, 1); }).indexOf("not a host array") >= 0, "ArrayHelper set");

// Script-driven components.
var hooks: string[] = [];
var cb = custom;
cb.onAwake = function () { hooks.push("awake"); };
cb.onStart = function () { hooks.push("start"); };
cb.onReset = function () { hooks.push("reset"); };
cb.onApplicationFocus = function (f: boolean) { hooks.push("focus " + f); };
cb.onApplicationPause = function (p: boolean) { hooks.push("pause " + p); };
cb.onApplicationQuit = function () { hooks.push("quit"); };
cb.onCollisionEnter = cb.onCollisionStay = cb.onCollisionExit = function (o: Stage.BaseObject) { hooks.push("collision"); };
cb.onCollisionEnter2D = cb.onCollisionStay2D = cb.onCollisionExit2D = function (o: Stage.BaseObject) { hooks.push("collision2D"); };
cb.onControllerColliderHit = cb.onParticleCollision = function (o: Stage.BaseObject) { hooks.push("hit"); };
cb.onTriggerEnter = cb.onTriggerStay = cb.onTriggerExit = function (o: Stage.BaseObject) { hooks.push("trigger"); };
cb.onTriggerEnter2D = cb.onTriggerStay2D = cb.onTriggerExit2D = function (o: Stage.BaseObject) { hooks.push("trigger2D"); };
cb.onDestroy = function () { hooks.push("destroy"); };
cb.onDisable = function () { hooks.push("disable"); };
cb.onEnable = function () { hooks.push("enable"); };
cb.enabled = false;
cb.enabled = true;
check(hooks.join() === "disable,enable", "hooks " + hooks.join());
check(cb.GetNumber(0) === 0 && cb.GetNumber("none") === 0 && cb.GetBool(0) === false && cb.GetBool("none") === false, "named numbers");
check(cb.GetString(0) === "" && cb.GetString("none") === "" && cb.GetScenode(0) === null && cb.GetScenode("none") === null, "named strings");
check(cb.GetVector2(0).x === 0 && cb.GetVector2("none").y === 0 && cb.GetVector3(0).z === 0 && cb.GetVector3("none").x === 0, "named vectors");
check(cb.GetQuaternion(0).w === 1 && cb.GetQuaternion("none").w === 1, "named rotations");
check(cb.GetRectOffset(0).left === 0 && cb.GetRectOffset("none").bottom === 0, "named offsets");
var lists = [new Game.UIFixedList(), new Game.UIList(), new Game.UIListItem(), new Game.UIGroupList(), new Game.UIGroupListItem()];
check(lists[0] instanceof Game.CustomBehaviour && Game.UIList.GetType().Name === "UIList", "list markers");
check(Game.UIFixedList.GetType() !== Game.UIGroupListItem.GetType() && Game.UIListItem.GetType() !== Game.UIGroupList.GetType(), "list types");

var mapperNode = new Stage.Scenode("mapper");
var mapper = mapperNode.AddComponent(Game.ElementsMapper.GetType()) as Game.ElementsMapper;
var pair = new Game.ObjectPair();
pair.Name = "child";
pair.Scenode = child;
check(pair.Name === "child" && pair.Scenode === child, "ObjectPair");
mapper.Elements = [pair];
mapper.Panels = [node];
check(mapper.panelCount === 1 && mapper.Panels.length === 1 && mapper.GetPanel(0) === node && mapper.GetPanel(5) === null, "panels");
var editorList = mapper.Elements.length;
var found = mapper.GetElement("child");
check(editorList === 1 && found === child && mapper.Elements.length === 0, "elements");
check(mapper.GetElement(Stage.Transform.GetType(), "child") === child.transform && mapper.GetElement("nope") === null, "typed element");

// Every class reports its own type object.
check(Stage.Component.GetType().Name === "Component" && Stage.Behaviour.GetType().Name === "Behaviour", "GetType 1");
check(Stage.GameBehaviour.GetType().Name === "GameBehaviour" && Stage.Scenode.GetType().Name === "Scenode", "GetType 2");
check(Stage.Application.GetType().Name === "Application" && Stage.Screen.GetType().Name === "Screen" && Stage.Time.GetType().Name === "Time", "GetType 3");
check(Stage.SceneManager.GetType().Name === "SceneManager" && Stage.Color.GetType() !== Stage.Color32.GetType(), "GetType 4");
check(Stage.Vector2.GetType() !== Stage.Vector3.GetType() && Stage.Vector4.GetType() !== Stage.Bounds.GetType(), "GetType 5");
check(Stage.Quaternion.GetType() !== Stage.Rect.GetType() && Stage.RectOffset.GetType() !== Stage.UIRect.GetType(), "GetType 6");
check(Game.ArrayHelper.GetType() !== Game.ByteArray.GetType() && Game.ObjectPair.GetType() !== Game.ElementsMapper.GetType(), "GetType 7");
check(Game.Timer.GetType().Name === "Timer" && Game.BuildDefines.GetType() !== Game.Config.GetType(), "GetType 8");
check(Game.CustomBehaviour.GetType().Name === "CustomBehaviour" && Game.DynCaller.GetType() !== Game.MemValueRegister.GetType(), "GetType 9");
check(Game.PCStreamingSetting.GetType().Name === "PCStreamingSetting", "GetType 10");

checks.join("\n");
