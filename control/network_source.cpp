/*
 * Switches the session between a network read from a file and networks drawn at random, and keeps
 * the window's size field and caption in step with it. A load reads and converts the whole file
 * into local values first, turns the failures it expects into a message, and only then writes to
 * the session and the controls.
 */
#include "control/network_source.h"

#include <exception>
#include <system_error>

#include "core/network_file.h"
#include "core/number_text.h"

namespace rcplan {

NetworkLoadResult load_network(Session& session, RunControls& controls, const std::filesystem::path& file,
                               const std::atomic<bool>* stop)
{
    NetworkLoadResult result;
    LoadedNetwork loaded;
    try {
        loaded = load_network_text(read_network_file(file, stop));
    } catch (const NetworkValueError& error) {
        result.message = text_message(error.what());
        result.line = error.line();
        return result;
    } catch (const ConversionError& error) {
        result.message = text_message(error.what());
        return result;
    } catch (const NetworkLoadError&) {
        // The only refusal of a load: a network larger than the largest loadable.
        const std::string largest = std::to_string(largest_loadable_size);
        result.message = warning_message(MessageId::network_too_large, {largest, largest});
        return result;
    } catch (const std::system_error& error) {
        result.message = text_message(error.what());
        return result;
    } catch (const std::bad_alloc&) {
        result.message = warning_message(MessageId::network_file_too_large, {file.string()});
        return result;
    }
    session.network = std::move(loaded.network);
    // Read from the session's network, because the move above has emptied the loaded one of its
    // cells.
    session.network_size = session.network.size();
    session.random_network = false;
    controls.network_size_text = std::to_string(session.network_size);
    // start_every_run copies this flag into random_network, so the disabled field is what makes
    // the next run keep the loaded network.
    controls.network_size_enabled = false;
    controls.network_caption = std::string(network_caption_loaded);
    result.lines = std::move(loaded.lines);
    return result;
}

void clear_network(Session& session, RunControls& controls)
{
    session.random_network = true;
    controls.network_size_enabled = true;
    controls.network_size_text.assign(1, ' ');  // Edit3 holds one space after "Kasuj siec"
    controls.network_caption = std::string(network_caption_random);
}

} // namespace rcplan
