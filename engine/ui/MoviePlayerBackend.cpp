/*
 * Makes each movie player from one factory slot shared by the whole process, and builds a
 * DecodedMoviePlayer while that slot is empty.
 */
#include "ui/MoviePlayerBackend.h"

#include "ui/DecodedMoviePlayer.h"

namespace engine::experimental::ui {

namespace {
namespace movie_player_backend {

MoviePlayerBackend::Factory& installedFactory()
{
    static MoviePlayerBackend::Factory factory;
    return factory;
}

}  // namespace movie_player_backend
}  // namespace

std::unique_ptr<MoviePlayerBackend> MoviePlayerBackend::create()
{
    // A null result from an installed factory is returned as it is, without trying the default.
    if (const Factory& factory = movie_player_backend::installedFactory()) return factory();
    return std::make_unique<DecodedMoviePlayer>();
}

void MoviePlayerBackend::setFactory(Factory factory)
{
    movie_player_backend::installedFactory() = std::move(factory);
}

}  // namespace engine::experimental::ui
