/*
 * Keeps one web client for the whole process, made on first use; polling, waiting and shutdown do
 * nothing while none exists.
 */
#include "engine/net/web_service.h"

#include <memory>

namespace engine {
namespace {
std::unique_ptr<WebClient> g_client;
}

WebClient& Web::client() {
    if (!g_client) g_client = std::make_unique<WebClient>();
    return *g_client;
}

void Web::poll() {
    if (g_client) g_client->poll();
}

void Web::awaitAnswers() {
    if (g_client) g_client->awaitAnswers();
}

void Web::shutdown() { g_client.reset(); }

}  // namespace engine
