// Fixture: the page's key table.
#pragma once
