// Fixture: a backend's header, harmless in itself.
#pragma once
