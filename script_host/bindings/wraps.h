#pragma once
// The wrapper classes, one per bound class; each lives in its own <class>_wrap.cpp and holds the
// class's binding table (`Def`), from which its script class and its declaration are made.
//
// Binding a new class:
//   1. Declare its wrapper here (or in the subsystem's own wraps header) with BIND_DECLARE_WRAP.
//   2. Write <class>_wrap.cpp with the table (bind_class.h): constructors, fields and properties,
//      methods and statics, in the class's declaration order. A class outside the engine object
//      model needs a type record (BIND_HOST_TYPE), a value type a box name (BIND_STRUCT_NAME),
//      an enumeration a type record and an EnumBinding in the registration list.
//   3. Add `&<Class>Wrap::Def` to the registration list (rix_register.cpp) at its place, after
//      its base class.
//   4. Regenerate the declarations: `bindings_dts game/types/host.d.ts` (the test
//      bindings_dts_drift fails until the committed file matches), and reach the new members
//      from script_host/bindings/tests/scripts/all_members.ts (the walk test lists any member it
//      never reached).
#include "rix/rix.h"
#include "script_host/bind_class.h"
#include "script_host/bindings/dts_emitter.h"

#define BIND_DECLARE_WRAP(Name)                                                                  \
    class Name##Wrap {                                                                           \
    public:                                                                                      \
        static const ClassDef& Def();                                                            \
        static void Register(rix_state* ctx) { RegisterClassDef(ctx, Def()); }                   \
    };

namespace game {

// Module "Stage": the engine.
BIND_DECLARE_WRAP(BaseObject)
BIND_DECLARE_WRAP(Type)
BIND_DECLARE_WRAP(Component)
BIND_DECLARE_WRAP(Behaviour)
BIND_DECLARE_WRAP(GameBehaviour)
BIND_DECLARE_WRAP(Collider)
BIND_DECLARE_WRAP(BoxCollider)
BIND_DECLARE_WRAP(Scenode)
BIND_DECLARE_WRAP(Transform)
BIND_DECLARE_WRAP(Texture)
BIND_DECLARE_WRAP(Renderer)
BIND_DECLARE_WRAP(Sprite)
BIND_DECLARE_WRAP(Shader)
BIND_DECLARE_WRAP(Material)
BIND_DECLARE_WRAP(Texture2D)
BIND_DECLARE_WRAP(RenderTexture)
BIND_DECLARE_WRAP(MeshRenderer)
BIND_DECLARE_WRAP(Camera)
BIND_DECLARE_WRAP(RectTransformUtility)
BIND_DECLARE_WRAP(UIRect)
BIND_DECLARE_WRAP(PointerEventData)
BIND_DECLARE_WRAP(Canvas)
BIND_DECLARE_WRAP(CanvasGroup)
BIND_DECLARE_WRAP(UIBehaviour)
BIND_DECLARE_WRAP(Application)
BIND_DECLARE_WRAP(Screen)
BIND_DECLARE_WRAP(StoredSettings)
BIND_DECLARE_WRAP(AnimationCurve)
BIND_DECLARE_WRAP(AsyncOperation)
BIND_DECLARE_WRAP(TextAsset)
BIND_DECLARE_WRAP(AudioSource)
BIND_DECLARE_WRAP(AudioClip)
BIND_DECLARE_WRAP(Resolution)
BIND_DECLARE_WRAP(SystemInfo)
BIND_DECLARE_WRAP(Graphics)
BIND_DECLARE_WRAP(Keyframe)
BIND_DECLARE_WRAP(ParticleRenderer)
BIND_DECLARE_WRAP(Animator)
BIND_DECLARE_WRAP(ParticleSystem)
// Module "Stage.UI": the engine's UI.
BIND_DECLARE_WRAP(Graphic)
BIND_DECLARE_WRAP(MaskableGraphic)
BIND_DECLARE_WRAP(Text)
BIND_DECLARE_WRAP(UIText)
BIND_DECLARE_WRAP(UITextUrl)
BIND_DECLARE_WRAP(Image)
BIND_DECLARE_WRAP(RawImage)
BIND_DECLARE_WRAP(Time)
BIND_DECLARE_WRAP(SceneManager)
BIND_DECLARE_WRAP(Color)
BIND_DECLARE_WRAP(Color32)
BIND_DECLARE_WRAP(Vector2)
BIND_DECLARE_WRAP(Vector3)
BIND_DECLARE_WRAP(Vector4)
BIND_DECLARE_WRAP(Bounds)
BIND_DECLARE_WRAP(Quaternion)
BIND_DECLARE_WRAP(Rect)
BIND_DECLARE_WRAP(RectOffset)
BIND_DECLARE_WRAP(JavaObject)
BIND_DECLARE_WRAP(JavaClass)

// Module "Game": the host.
BIND_DECLARE_WRAP(UIClickListener)
BIND_DECLARE_WRAP(ArrayHelper)
BIND_DECLARE_WRAP(Tools)
BIND_DECLARE_WRAP(Barcode)
BIND_DECLARE_WRAP(ByteArray)
BIND_DECLARE_WRAP(ElementsMapper)
BIND_DECLARE_WRAP(ObjectPair)
BIND_DECLARE_WRAP(Timer)
BIND_DECLARE_WRAP(EditorUtility)
BIND_DECLARE_WRAP(Invoker)
BIND_DECLARE_WRAP(Profiler)
BIND_DECLARE_WRAP(BuildDefines)
BIND_DECLARE_WRAP(Config)
BIND_DECLARE_WRAP(Log)
BIND_DECLARE_WRAP(CustomBehaviour)
BIND_DECLARE_WRAP(UIFixedList)
BIND_DECLARE_WRAP(UIList)
BIND_DECLARE_WRAP(UIListItem)
BIND_DECLARE_WRAP(UIGroupList)
BIND_DECLARE_WRAP(UIGroupListItem)
BIND_DECLARE_WRAP(DynCaller)
BIND_DECLARE_WRAP(MemValueRegister)
BIND_DECLARE_WRAP(PCStreamingSetting)
BIND_DECLARE_WRAP(FPS)
BIND_DECLARE_WRAP(UIPolygon)
BIND_DECLARE_WRAP(UiSpriteAltas)
BIND_DECLARE_WRAP(RequestBase)
BIND_DECLARE_WRAP(AssetRequest)
BIND_DECLARE_WRAP(DownloadRequest)
BIND_DECLARE_WRAP(Asset)
BIND_DECLARE_WRAP(UrlAsset)
BIND_DECLARE_WRAP(UrlAssetRequest)
BIND_DECLARE_WRAP(ResLoader)
BIND_DECLARE_WRAP(SystemSDK)
BIND_DECLARE_WRAP(FixedMessageBox)
BIND_DECLARE_WRAP(IosSdk)
BIND_DECLARE_WRAP(DonotDestroyManager)

} // namespace game
