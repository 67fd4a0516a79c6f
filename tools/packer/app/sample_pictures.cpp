// sample_pictures: draws the sample game's pictures into a folder.
//   sample_pictures <folder>
#include <iostream>

#include "tools/packer/sample_pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: sample_pictures <folder>\n";
        return 2;
    }
    std::string error;
    if (!game::WriteSamplePictures(argv[1], error)) {
        std::cerr << "sample_pictures: " << error << "\n";
        return 1;
    }
    return 0;
}
