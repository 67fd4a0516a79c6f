#pragma once
// Reflection, rendering, animation, audio, application and system enumerations that scripts read
// and pass, with the values the engine and its runtime give them. The host's own components do
// not act on most of them; they are registered so that scripts written against the engine see
// every name. Each list below is the one source of the C++ enumeration and of its registration
// (runtime_enums.cpp), in declaration order; aliases (two names, one value) are kept.
#include <cstdint>

#include "script_host/bind_types.h"
#include "script_host/bindings/dts_emitter.h"

// clang-format off
// Attributes of a type (reflection): visibility, layout, semantics, string format.
#define RUNTIME_ENUM_TypeAttributes(V) \
    V(VisibilityMask, 7) \
    V(NotPublic, 0) \
    V(Public, 1) \
    V(NestedPublic, 2) \
    V(NestedPrivate, 3) \
    V(NestedFamily, 4) \
    V(NestedAssembly, 5) \
    V(NestedFamANDAssem, 6) \
    V(NestedFamORAssem, 7) \
    V(LayoutMask, 24) \
    V(AutoLayout, 0) \
    V(SequentialLayout, 8) \
    V(ExplicitLayout, 16) \
    V(ClassSemanticsMask, 32) \
    V(Class, 0) \
    V(Interface, 32) \
    V(Abstract, 128) \
    V(Sealed, 256) \
    V(SpecialName, 1024) \
    V(Import, 4096) \
    V(Serializable, 8192) \
    V(WindowsRuntime, 16384) \
    V(StringFormatMask, 196608) \
    V(AnsiClass, 0) \
    V(UnicodeClass, 65536) \
    V(AutoClass, 131072) \
    V(CustomFormatClass, 196608) \
    V(CustomFormatMask, 12582912) \
    V(BeforeFieldInit, 1048576) \
    V(RTSpecialName, 2048) \
    V(HasSecurity, 262144) \
    V(ReservedMask, 264192)
// Kinds of type member (reflection).
#define RUNTIME_ENUM_MemberTypes(V) \
    V(Constructor, 1) \
    V(Event, 2) \
    V(Field, 4) \
    V(Method, 8) \
    V(Property, 16) \
    V(TypeInfo, 32) \
    V(Custom, 64) \
    V(NestedType, 128) \
    V(All, 191)
// Variance and constraints of a generic parameter (reflection).
#define RUNTIME_ENUM_GenericParameterAttributes(V) \
    V(None, 0) \
    V(VarianceMask, 3) \
    V(Covariant, 1) \
    V(Contravariant, 2) \
    V(SpecialConstraintMask, 28) \
    V(ReferenceTypeConstraint, 4) \
    V(NotNullableValueTypeConstraint, 8) \
    V(DefaultConstructorConstraint, 16)
// How a member lookup by name searches (reflection).
#define RUNTIME_ENUM_BindingFlags(V) \
    V(Default, 0) \
    V(IgnoreCase, 1) \
    V(DeclaredOnly, 2) \
    V(Instance, 4) \
    V(Static, 8) \
    V(Public, 16) \
    V(NonPublic, 32) \
    V(FlattenHierarchy, 64) \
    V(InvokeMethod, 256) \
    V(CreateInstance, 512) \
    V(GetField, 1024) \
    V(SetField, 2048) \
    V(GetProperty, 4096) \
    V(SetProperty, 8192) \
    V(PutDispProperty, 16384) \
    V(PutRefDispProperty, 32768) \
    V(ExactBinding, 65536) \
    V(SuppressChangeType, 131072) \
    V(OptionalParamBinding, 262144) \
    V(IgnoreReturn, 16777216)
// Calling conventions of a method (reflection).
#define RUNTIME_ENUM_CallingConventions(V) \
    V(Standard, 1) \
    V(VarArgs, 2) \
    V(Any, 3) \
    V(HasThis, 32) \
    V(ExplicitThis, 64)
// The runtime's codes of the primitive types.
#define RUNTIME_ENUM_TypeCode(V) \
    V(Empty, 0) \
    V(Object, 1) \
    V(DBNull, 2) \
    V(Boolean, 3) \
    V(Char, 4) \
    V(SByte, 5) \
    V(Byte, 6) \
    V(Int16, 7) \
    V(UInt16, 8) \
    V(Int32, 9) \
    V(UInt32, 10) \
    V(Int64, 11) \
    V(UInt64, 12) \
    V(Single, 13) \
    V(Double, 14) \
    V(Decimal, 15) \
    V(DateTime, 16) \
    V(String, 18)
// Whether a call by name needs a receiver.
#define RUNTIME_ENUM_SendMessageOptions(V) \
    V(RequireReceiver, 0) \
    V(DontRequireReceiver, 1)
// Anisotropic texture filtering.
#define RUNTIME_ENUM_AnisotropicFiltering(V) \
    V(Disable, 0) \
    V(Enable, 1) \
    V(ForceEnable, 2)
// Shapes of a texture.
#define RUNTIME_ENUM_TextureDimension(V) \
    V(Unknown, -1) \
    V(None, 0) \
    V(Any, 1) \
    V(Tex2D, 2) \
    V(Tex3D, 3) \
    V(Cube, 4) \
    V(Tex2DArray, 5) \
    V(CubeArray, 6)
// Whether a renderer casts shadows.
#define RUNTIME_ENUM_ShadowCastingMode(V) \
    V(Off, 0) \
    V(On, 1) \
    V(TwoSided, 2) \
    V(ShadowsOnly, 3)
// Where a renderer's motion vectors come from.
#define RUNTIME_ENUM_MotionVectorGenerationMode(V) \
    V(Camera, 0) \
    V(Object, 1) \
    V(ForceNoMotion, 2)
// How a renderer is lit by light probes.
#define RUNTIME_ENUM_LightProbeUsage(V) \
    V(Off, 0) \
    V(BlendProbes, 1) \
    V(UseProxyVolume, 2)
// How a renderer uses reflection probes.
#define RUNTIME_ENUM_ReflectionProbeUsage(V) \
    V(Off, 0) \
    V(BlendProbes, 1) \
    V(BlendProbesAndSkybox, 2) \
    V(Simple, 3)
// How a sprite is packed into an atlas.
#define RUNTIME_ENUM_SpritePackingMode(V) \
    V(Tight, 0) \
    V(Rectangle, 1)
// Rotations allowed when packing a sprite.
#define RUNTIME_ENUM_SpritePackingRotation(V) \
    V(None, 0) \
    V(Any, 15)
// The mesh a sprite is drawn with.
#define RUNTIME_ENUM_SpriteMeshType(V) \
    V(FullRect, 0) \
    V(Tight, 1)
// How a material's emission takes part in global illumination.
#define RUNTIME_ENUM_MaterialGlobalIlluminationFlags(V) \
    V(None, 0) \
    V(RealtimeEmissive, 1) \
    V(BakedEmissive, 2) \
    V(AnyEmissive, 3) \
    V(EmissiveIsBlack, 4)
// Pixel formats of a render texture.
#define RUNTIME_ENUM_RenderTextureFormat(V) \
    V(ARGB32, 0) \
    V(Depth, 1) \
    V(ARGBHalf, 2) \
    V(Shadowmap, 3) \
    V(RGB565, 4) \
    V(ARGB4444, 5) \
    V(ARGB1555, 6) \
    V(Default, 7) \
    V(ARGB2101010, 8) \
    V(DefaultHDR, 9) \
    V(ARGB64, 10) \
    V(ARGBFloat, 11) \
    V(RGFloat, 12) \
    V(RGHalf, 13) \
    V(RFloat, 14) \
    V(RHalf, 15) \
    V(R8, 16) \
    V(ARGBInt, 17) \
    V(RGInt, 18) \
    V(RInt, 19) \
    V(BGRA32, 20) \
    V(RGB111110Float, 22) \
    V(RG32, 23) \
    V(RGBAUShort, 24) \
    V(RG16, 25)
// Colour-space conversion of a render texture.
#define RUNTIME_ENUM_RenderTextureReadWrite(V) \
    V(Default, 0) \
    V(Linear, 1) \
    V(sRGB, 2)
// Bones per vertex of a skinned mesh.
#define RUNTIME_ENUM_SkinQuality(V) \
    V(Auto, 0) \
    V(Bone1, 1) \
    V(Bone2, 2) \
    V(Bone4, 4)
// How a particle renderer shapes its particles.
#define RUNTIME_ENUM_ParticleSystemRenderMode(V) \
    V(Billboard, 0) \
    V(Stretch, 1) \
    V(HorizontalBillboard, 2) \
    V(VerticalBillboard, 3) \
    V(Mesh, 4) \
    V(None, 5)
// The space particles are aligned in.
#define RUNTIME_ENUM_ParticleSystemRenderSpace(V) \
    V(View, 0) \
    V(World, 1) \
    V(Local, 2) \
    V(Facing, 3) \
    V(Velocity, 4)
// The order particles are drawn in.
#define RUNTIME_ENUM_ParticleSystemSortMode(V) \
    V(None, 0) \
    V(Distance, 1) \
    V(OldestInFront, 2) \
    V(YoungestInFront, 3)
// The custom data streams of a particle system.
#define RUNTIME_ENUM_ParticleSystemCustomData(V) \
    V(Custom1, 0) \
    V(Custom2, 1)
// What stopping a particle system does to live particles.
#define RUNTIME_ENUM_ParticleSystemStopBehavior(V) \
    V(StopEmittingAndClear, 0) \
    V(StopEmitting, 1)
// Built-in primitive meshes.
#define RUNTIME_ENUM_PrimitiveType(V) \
    V(Sphere, 0) \
    V(Capsule, 1) \
    V(Cylinder, 2) \
    V(Cube, 3) \
    V(Plane, 4) \
    V(Quad, 5)
// The space a transform operation works in.
#define RUNTIME_ENUM_Space(V) \
    V(World, 0) \
    V(Self, 1)
// The clock an animator advances on.
#define RUNTIME_ENUM_AnimatorUpdateMode(V) \
    V(Normal, 0) \
    V(AnimatePhysics, 1) \
    V(UnscaledTime, 2)
// What an animator does while off screen.
#define RUNTIME_ENUM_AnimatorCullingMode(V) \
    V(AlwaysAnimate, 0) \
    V(CullUpdateTransforms, 1) \
    V(CullCompletely, 2)
// The state of an animator's recorder.
#define RUNTIME_ENUM_AnimatorRecorderMode(V) \
    V(Offline, 0) \
    V(Playback, 1) \
    V(Record, 2)
// Inverse-kinematics goals of a humanoid.
#define RUNTIME_ENUM_AvatarIKGoal(V) \
    V(LeftFoot, 0) \
    V(RightFoot, 1) \
    V(LeftHand, 2) \
    V(RightHand, 3)
// Inverse-kinematics hints of a humanoid.
#define RUNTIME_ENUM_AvatarIKHint(V) \
    V(LeftKnee, 0) \
    V(RightKnee, 1) \
    V(LeftElbow, 2) \
    V(RightElbow, 3)
// The bones of a humanoid.
#define RUNTIME_ENUM_HumanBodyBones(V) \
    V(Hips, 0) \
    V(LeftUpperLeg, 1) \
    V(RightUpperLeg, 2) \
    V(LeftLowerLeg, 3) \
    V(RightLowerLeg, 4) \
    V(LeftFoot, 5) \
    V(RightFoot, 6) \
    V(Spine, 7) \
    V(Chest, 8) \
    V(Neck, 9) \
    V(Head, 10) \
    V(LeftShoulder, 11) \
    V(RightShoulder, 12) \
    V(LeftUpperArm, 13) \
    V(RightUpperArm, 14) \
    V(LeftLowerArm, 15) \
    V(RightLowerArm, 16) \
    V(LeftHand, 17) \
    V(RightHand, 18) \
    V(LeftToes, 19) \
    V(RightToes, 20) \
    V(LeftEye, 21) \
    V(RightEye, 22) \
    V(Jaw, 23) \
    V(LeftThumbProximal, 24) \
    V(LeftThumbIntermediate, 25) \
    V(LeftThumbDistal, 26) \
    V(LeftIndexProximal, 27) \
    V(LeftIndexIntermediate, 28) \
    V(LeftIndexDistal, 29) \
    V(LeftMiddleProximal, 30) \
    V(LeftMiddleIntermediate, 31) \
    V(LeftMiddleDistal, 32) \
    V(LeftRingProximal, 33) \
    V(LeftRingIntermediate, 34) \
    V(LeftRingDistal, 35) \
    V(LeftLittleProximal, 36) \
    V(LeftLittleIntermediate, 37) \
    V(LeftLittleDistal, 38) \
    V(RightThumbProximal, 39) \
    V(RightThumbIntermediate, 40) \
    V(RightThumbDistal, 41) \
    V(RightIndexProximal, 42) \
    V(RightIndexIntermediate, 43) \
    V(RightIndexDistal, 44) \
    V(RightMiddleProximal, 45) \
    V(RightMiddleIntermediate, 46) \
    V(RightMiddleDistal, 47) \
    V(RightRingProximal, 48) \
    V(RightRingIntermediate, 49) \
    V(RightRingDistal, 50) \
    V(RightLittleProximal, 51) \
    V(RightLittleIntermediate, 52) \
    V(RightLittleDistal, 53) \
    V(UpperChest, 54) \
    V(LastBone, 55)
// Body parts an animation can be matched on.
#define RUNTIME_ENUM_AvatarTarget(V) \
    V(Root, 0) \
    V(Body, 1) \
    V(LeftFoot, 2) \
    V(RightFoot, 3) \
    V(LeftHand, 4) \
    V(RightHand, 5)
// Lighting paths of a camera.
#define RUNTIME_ENUM_RenderingPath(V) \
    V(UsePlayerSettings, -1) \
    V(VertexLit, 0) \
    V(Forward, 1) \
    V(DeferredLighting, 2) \
    V(DeferredShading, 3)
// How transparent objects are sorted.
#define RUNTIME_ENUM_TransparencySortMode(V) \
    V(Default, 0) \
    V(Perspective, 1) \
    V(Orthographic, 2) \
    V(CustomAxis, 3)
// What a camera renders for.
#define RUNTIME_ENUM_CameraType(V) \
    V(Game, 1) \
    V(SceneView, 2) \
    V(Preview, 4) \
    V(VR, 8) \
    V(Reflection, 16)
// The eyes a camera renders to.
#define RUNTIME_ENUM_StereoTargetEyeMask(V) \
    V(None, 0) \
    V(Left, 1) \
    V(Right, 2) \
    V(Both, 3)
// The depth textures a camera produces.
#define RUNTIME_ENUM_DepthTextureMode(V) \
    V(None, 0) \
    V(Depth, 1) \
    V(DepthNormals, 2) \
    V(MotionVectors, 4)
// Points in a camera's rendering where commands can run.
#define RUNTIME_ENUM_CameraEvent(V) \
    V(BeforeDepthTexture, 0) \
    V(AfterDepthTexture, 1) \
    V(BeforeDepthNormalsTexture, 2) \
    V(AfterDepthNormalsTexture, 3) \
    V(BeforeGBuffer, 4) \
    V(AfterGBuffer, 5) \
    V(BeforeLighting, 6) \
    V(AfterLighting, 7) \
    V(BeforeFinalPass, 8) \
    V(AfterFinalPass, 9) \
    V(BeforeForwardOpaque, 10) \
    V(AfterForwardOpaque, 11) \
    V(BeforeImageEffectsOpaque, 12) \
    V(AfterImageEffectsOpaque, 13) \
    V(BeforeSkybox, 14) \
    V(AfterSkybox, 15) \
    V(BeforeForwardAlpha, 16) \
    V(AfterForwardAlpha, 17) \
    V(BeforeImageEffects, 18) \
    V(AfterImageEffects, 19) \
    V(AfterEverything, 20) \
    V(BeforeReflections, 21) \
    V(AfterReflections, 22) \
    V(BeforeHaloAndLensFlares, 23) \
    V(AfterHaloAndLensFlares, 24)
// The curves of an audio source.
#define RUNTIME_ENUM_AudioSourceCurveType(V) \
    V(CustomRolloff, 0) \
    V(SpatialBlend, 1) \
    V(ReverbZoneMix, 2) \
    V(Spread, 3)
// Windows of the audio spectrum analysis.
#define RUNTIME_ENUM_FFTWindow(V) \
    V(Rectangular, 0) \
    V(Triangle, 1) \
    V(Hamming, 2) \
    V(Hanning, 3) \
    V(Blackman, 4) \
    V(BlackmanHarris, 5)
// Vertex channels a canvas passes to its shaders beyond the usual.
#define RUNTIME_ENUM_AdditionalCanvasShaderChannels(V) \
    V(None, 0) \
    V(TexCoord1, 1) \
    V(TexCoord2, 2) \
    V(TexCoord3, 4) \
    V(Normal, 8) \
    V(Tangent, 16)
// How the application was installed.
#define RUNTIME_ENUM_ApplicationInstallMode(V) \
    V(Unknown, 0) \
    V(Store, 1) \
    V(DeveloperBuild, 2) \
    V(Adhoc, 3) \
    V(Enterprise, 4) \
    V(Editor, 5)
// Whether the application runs in a sandbox.
#define RUNTIME_ENUM_ApplicationSandboxType(V) \
    V(Unknown, 0) \
    V(NotSandboxed, 1) \
    V(Sandboxed, 2) \
    V(SandboxBroken, 3)
// The language of the operating system.
#define RUNTIME_ENUM_SystemLanguage(V) \
    V(Afrikaans, 0) \
    V(Arabic, 1) \
    V(Basque, 2) \
    V(Belarusian, 3) \
    V(Bulgarian, 4) \
    V(Catalan, 5) \
    V(Chinese, 6) \
    V(Czech, 7) \
    V(Danish, 8) \
    V(Dutch, 9) \
    V(English, 10) \
    V(Estonian, 11) \
    V(Faroese, 12) \
    V(Finnish, 13) \
    V(French, 14) \
    V(German, 15) \
    V(Greek, 16) \
    V(Hebrew, 17) \
    V(Hungarian, 18) \
    V(Icelandic, 19) \
    V(Indonesian, 20) \
    V(Italian, 21) \
    V(Japanese, 22) \
    V(Korean, 23) \
    V(Latvian, 24) \
    V(Lithuanian, 25) \
    V(Norwegian, 26) \
    V(Polish, 27) \
    V(Portuguese, 28) \
    V(Romanian, 29) \
    V(Russian, 30) \
    V(SerboCroatian, 31) \
    V(Slovak, 32) \
    V(Slovenian, 33) \
    V(Spanish, 34) \
    V(Swedish, 35) \
    V(Thai, 36) \
    V(Turkish, 37) \
    V(Ukrainian, 38) \
    V(Vietnamese, 39) \
    V(ChineseSimplified, 40) \
    V(ChineseTraditional, 41) \
    V(Unknown, 42)
// How the device reaches the network.
#define RUNTIME_ENUM_NetworkReachability(V) \
    V(NotReachable, 0) \
    V(ReachableViaCarrierDataNetwork, 1) \
    V(ReachableViaLocalAreaNetwork, 2)
// How much stack trace a log entry carries.
#define RUNTIME_ENUM_StackTraceLogType(V) \
    V(None, 0) \
    V(ScriptOnly, 1) \
    V(Full, 2)
// Devices the user can authorise.
#define RUNTIME_ENUM_UserAuthorization(V) \
    V(WebCam, 1) \
    V(Microphone, 2)
// Orientations of the screen.
#define RUNTIME_ENUM_ScreenOrientation(V) \
    V(Unknown, 0) \
    V(Portrait, 1) \
    V(PortraitUpsideDown, 2) \
    V(LandscapeLeft, 3) \
    V(LandscapeRight, 4) \
    V(AutoRotation, 5) \
    V(Landscape, 3)
// Texture copies the graphics device supports.
#define RUNTIME_ENUM_CopyTextureSupport(V) \
    V(None, 0) \
    V(Basic, 1) \
    V(Copy3D, 2) \
    V(DifferentTypes, 4) \
    V(TextureToRT, 8) \
    V(RTToTexture, 16)
// Support of textures whose sides are not powers of two.
#define RUNTIME_ENUM_NPOTSupport(V) \
    V(None, 0) \
    V(Restricted, 1) \
    V(Full, 2)
// Primitives a mesh is made of.
#define RUNTIME_ENUM_MeshTopology(V) \
    V(Triangles, 0) \
    V(Quads, 2) \
    V(Lines, 3) \
    V(LineStrip, 4) \
    V(Points, 5)
// Faces of a cube map.
#define RUNTIME_ENUM_CubemapFace(V) \
    V(Unknown, -1) \
    V(PositiveX, 0) \
    V(NegativeX, 1) \
    V(PositiveY, 2) \
    V(NegativeY, 3) \
    V(PositiveZ, 4) \
    V(NegativeZ, 5)
// Whether a loaded scene replaces the open ones or joins them.
#define RUNTIME_ENUM_LoadSceneMode(V) \
    V(Single, 0) \
    V(Additive, 1)
// clang-format on

// Every enumeration of this file, in the order the registration list takes them.
#define RUNTIME_ENUMS(X) \
    X(TypeAttributes) \
    X(MemberTypes) \
    X(GenericParameterAttributes) \
    X(BindingFlags) \
    X(CallingConventions) \
    X(TypeCode) \
    X(SendMessageOptions) \
    X(AnisotropicFiltering) \
    X(TextureDimension) \
    X(ShadowCastingMode) \
    X(MotionVectorGenerationMode) \
    X(LightProbeUsage) \
    X(ReflectionProbeUsage) \
    X(SpritePackingMode) \
    X(SpritePackingRotation) \
    X(SpriteMeshType) \
    X(MaterialGlobalIlluminationFlags) \
    X(RenderTextureFormat) \
    X(RenderTextureReadWrite) \
    X(SkinQuality) \
    X(ParticleSystemRenderMode) \
    X(ParticleSystemRenderSpace) \
    X(ParticleSystemSortMode) \
    X(ParticleSystemCustomData) \
    X(ParticleSystemStopBehavior) \
    X(PrimitiveType) \
    X(Space) \
    X(AnimatorUpdateMode) \
    X(AnimatorCullingMode) \
    X(AnimatorRecorderMode) \
    X(AvatarIKGoal) \
    X(AvatarIKHint) \
    X(HumanBodyBones) \
    X(AvatarTarget) \
    X(RenderingPath) \
    X(TransparencySortMode) \
    X(CameraType) \
    X(StereoTargetEyeMask) \
    X(DepthTextureMode) \
    X(CameraEvent) \
    X(AudioSourceCurveType) \
    X(FFTWindow) \
    X(AdditionalCanvasShaderChannels) \
    X(ApplicationInstallMode) \
    X(ApplicationSandboxType) \
    X(SystemLanguage) \
    X(NetworkReachability) \
    X(StackTraceLogType) \
    X(UserAuthorization) \
    X(ScreenOrientation) \
    X(CopyTextureSupport) \
    X(NPOTSupport) \
    X(MeshTopology) \
    X(CubemapFace) \
    X(LoadSceneMode)

namespace game {

#define RUNTIME_ENUM_MEMBER(member, value) member = (value),
#define RUNTIME_ENUM_DECLARE(Name)                                                              \
    enum class Name : std::int32_t { RUNTIME_ENUM_##Name(RUNTIME_ENUM_MEMBER) };                \
    const EnumDef* Name##Enum();
RUNTIME_ENUMS(RUNTIME_ENUM_DECLARE)
#undef RUNTIME_ENUM_DECLARE
#undef RUNTIME_ENUM_MEMBER

} // namespace game

BIND_HOST_TYPE(game::TypeAttributes, "TypeAttributes", nullptr)
BIND_HOST_TYPE(game::MemberTypes, "MemberTypes", nullptr)
BIND_HOST_TYPE(game::GenericParameterAttributes, "GenericParameterAttributes", nullptr)
BIND_HOST_TYPE(game::BindingFlags, "BindingFlags", nullptr)
BIND_HOST_TYPE(game::CallingConventions, "CallingConventions", nullptr)
BIND_HOST_TYPE(game::TypeCode, "TypeCode", nullptr)
BIND_HOST_TYPE(game::SendMessageOptions, "SendMessageOptions", nullptr)
BIND_HOST_TYPE(game::AnisotropicFiltering, "AnisotropicFiltering", nullptr)
BIND_HOST_TYPE(game::TextureDimension, "TextureDimension", nullptr)
BIND_HOST_TYPE(game::ShadowCastingMode, "ShadowCastingMode", nullptr)
BIND_HOST_TYPE(game::MotionVectorGenerationMode, "MotionVectorGenerationMode", nullptr)
BIND_HOST_TYPE(game::LightProbeUsage, "LightProbeUsage", nullptr)
BIND_HOST_TYPE(game::ReflectionProbeUsage, "ReflectionProbeUsage", nullptr)
BIND_HOST_TYPE(game::SpritePackingMode, "SpritePackingMode", nullptr)
BIND_HOST_TYPE(game::SpritePackingRotation, "SpritePackingRotation", nullptr)
BIND_HOST_TYPE(game::SpriteMeshType, "SpriteMeshType", nullptr)
BIND_HOST_TYPE(game::MaterialGlobalIlluminationFlags, "MaterialGlobalIlluminationFlags", nullptr)
BIND_HOST_TYPE(game::RenderTextureFormat, "RenderTextureFormat", nullptr)
BIND_HOST_TYPE(game::RenderTextureReadWrite, "RenderTextureReadWrite", nullptr)
BIND_HOST_TYPE(game::SkinQuality, "SkinQuality", nullptr)
BIND_HOST_TYPE(game::ParticleSystemRenderMode, "ParticleSystemRenderMode", nullptr)
BIND_HOST_TYPE(game::ParticleSystemRenderSpace, "ParticleSystemRenderSpace", nullptr)
BIND_HOST_TYPE(game::ParticleSystemSortMode, "ParticleSystemSortMode", nullptr)
BIND_HOST_TYPE(game::ParticleSystemCustomData, "ParticleSystemCustomData", nullptr)
BIND_HOST_TYPE(game::ParticleSystemStopBehavior, "ParticleSystemStopBehavior", nullptr)
BIND_HOST_TYPE(game::PrimitiveType, "PrimitiveType", nullptr)
BIND_HOST_TYPE(game::Space, "Space", nullptr)
BIND_HOST_TYPE(game::AnimatorUpdateMode, "AnimatorUpdateMode", nullptr)
BIND_HOST_TYPE(game::AnimatorCullingMode, "AnimatorCullingMode", nullptr)
BIND_HOST_TYPE(game::AnimatorRecorderMode, "AnimatorRecorderMode", nullptr)
BIND_HOST_TYPE(game::AvatarIKGoal, "AvatarIKGoal", nullptr)
BIND_HOST_TYPE(game::AvatarIKHint, "AvatarIKHint", nullptr)
BIND_HOST_TYPE(game::HumanBodyBones, "HumanBodyBones", nullptr)
BIND_HOST_TYPE(game::AvatarTarget, "AvatarTarget", nullptr)
BIND_HOST_TYPE(game::RenderingPath, "RenderingPath", nullptr)
BIND_HOST_TYPE(game::TransparencySortMode, "TransparencySortMode", nullptr)
BIND_HOST_TYPE(game::CameraType, "CameraType", nullptr)
BIND_HOST_TYPE(game::StereoTargetEyeMask, "StereoTargetEyeMask", nullptr)
BIND_HOST_TYPE(game::DepthTextureMode, "DepthTextureMode", nullptr)
BIND_HOST_TYPE(game::CameraEvent, "CameraEvent", nullptr)
BIND_HOST_TYPE(game::AudioSourceCurveType, "AudioSourceCurveType", nullptr)
BIND_HOST_TYPE(game::FFTWindow, "FFTWindow", nullptr)
BIND_HOST_TYPE(game::AdditionalCanvasShaderChannels, "AdditionalCanvasShaderChannels", nullptr)
BIND_HOST_TYPE(game::ApplicationInstallMode, "ApplicationInstallMode", nullptr)
BIND_HOST_TYPE(game::ApplicationSandboxType, "ApplicationSandboxType", nullptr)
BIND_HOST_TYPE(game::SystemLanguage, "SystemLanguage", nullptr)
BIND_HOST_TYPE(game::NetworkReachability, "NetworkReachability", nullptr)
BIND_HOST_TYPE(game::StackTraceLogType, "StackTraceLogType", nullptr)
BIND_HOST_TYPE(game::UserAuthorization, "UserAuthorization", nullptr)
BIND_HOST_TYPE(game::ScreenOrientation, "ScreenOrientation", nullptr)
BIND_HOST_TYPE(game::CopyTextureSupport, "CopyTextureSupport", nullptr)
BIND_HOST_TYPE(game::NPOTSupport, "NPOTSupport", nullptr)
BIND_HOST_TYPE(game::MeshTopology, "MeshTopology", nullptr)
BIND_HOST_TYPE(game::CubemapFace, "CubemapFace", nullptr)
BIND_HOST_TYPE(game::LoadSceneMode, "LoadSceneMode", nullptr)
