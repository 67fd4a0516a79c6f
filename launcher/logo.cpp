/*
 * Leaves the logo scene for "root" as soon as it starts, and can fade its image out as a routine
 * spread over frames.
 */
#include "launcher/logo.h"

#include <algorithm>

#include "resources/buildin_asset_manager.h"
#include "stage/scene_manager.h"
#include "stage/time.h"
#include "stage/ui/image.h"

namespace game {

void Logo::Start()
{
    if (preparePanel)
        preparePanel();
    BuildinAssetManager::Load();
    stage::SceneManager::LoadScene("root");
}

void Logo::FadeOut()
{
    if (scenode()->GetComponent<stage::RawImage>())
        StartRoutine(Fade());
}

stage::Routine Logo::Fade()
{
    stage::Ref<stage::RawImage> image = scenode()->GetComponent<stage::RawImage>();
    const float startAlpha = image->color().a;
    float elapsed = 0;
    while (elapsed < 1.0f && !stage::IsNone(image.Get())) {
        co_await stage::NextFrame();
        elapsed += stage::Time::deltaTime();
        stage::Color c = image->color();
        // Scales the starting alpha: from 0.8 it reaches 0.4 after half a second. The min keeps a
        // long last frame from going below 0.
        c.a = startAlpha * (1.0f - std::min(elapsed, 1.0f));
        image->SetColor(c);
    }
}

} // namespace game
