using System;
using System.Runtime.InteropServices;

[module: DefaultCharSet(CharSet.Unicode)]

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>A string that the native library lends until this thread's next call.</summary>
    [StructLayout(LayoutKind.Sequential)]
    internal unsafe struct NativeText
    {
        private readonly char* m_data;
        private readonly int m_length;

        public override string ToString() => m_length == 0 ? "" : new string(m_data, 0, m_length);
    }

    /// <summary>The entry points of src/managed/native.</summary>
    internal static unsafe class NativeMethods
    {
        private const string Library = "ravelin_native";

        [DllImport(Library)]
        internal static extern void ravelin_last_error(out NativeText message);

        [DllImport(Library)]
        internal static extern void ravelin_release(IntPtr held);

        [DllImport(Library)]
        internal static extern Status ravelin_to_ansi(string text, [Out] byte[] bytes);

        // Trees

        [DllImport(Library)]
        internal static extern Status ravelin_tree_create(out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_share(NativeHandle original, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_from_buffer(sbyte* buffer, int length, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_from_stream(string stream, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_from_class_path(string classPath, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_to_stream(NativeHandle tree, out NativeText stream);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_child_count(NativeHandle tree, out int count);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_get_text(
            NativeHandle tree, string path, out NativeText value, out bool found);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_get_number(
            NativeHandle tree, string path, out double value, out bool found);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_set_text(
            NativeHandle tree, string path, string value, out bool stored);

        [DllImport(Library)]
        internal static extern Status ravelin_tree_set_number(
            NativeHandle tree, string path, double value, out bool stored);

        // Enumerators

        [DllImport(Library)]
        internal static extern Status ravelin_cursor_create(
            NativeHandle tree, string path, out NativeHandle cursor, out bool isCollection);

        [DllImport(Library)]
        internal static extern Status ravelin_cursor_move(NativeHandle cursor, bool advance, out bool valid);

        [DllImport(Library)]
        internal static extern Status ravelin_cursor_current(
            NativeHandle cursor, out NativeHandle child, out NativeText name);

        // Services

        [DllImport(Library)]
        internal static extern Status ravelin_read_file(string path, int pathLength, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_write_file(string path, int pathLength, NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_phrase(string code, bool mustExist, out NativeText phrase);

        [DllImport(Library)]
        internal static extern Status ravelin_decrypt(string text, out NativeText plain);

        [DllImport(Library)]
        internal static extern Status ravelin_setting_get_text(
            string path, string defaultValue, out NativeText value, out bool found);

        [DllImport(Library)]
        internal static extern Status ravelin_setting_get_number(
            string path, int* defaultValue, out int value, out bool found);

        [DllImport(Library)]
        internal static extern Status ravelin_setting_set_text(string path, string value, out bool written);

        [DllImport(Library)]
        internal static extern Status ravelin_setting_set_number(string path, int value, out bool written);

        // Stored procedures

        [DllImport(Library)]
        internal static extern Status ravelin_proc_find(string name, out NativeHandle proc);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_name(NativeHandle proc, out NativeText name);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_invoke(NativeHandle proc, out int result);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_get_short(NativeHandle proc, string name, out short value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_get_int(NativeHandle proc, string name, out int value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_get_long(NativeHandle proc, string name, out long value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_get_text(NativeHandle proc, string name, out NativeText value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_get_tree(NativeHandle proc, string name, out NativeHandle tree);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_set_short(NativeHandle proc, string name, short value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_set_long(NativeHandle proc, string name, long value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_set_ansi(NativeHandle proc, string name, string value);

        [DllImport(Library)]
        internal static extern Status ravelin_proc_set_wide(NativeHandle proc, string name, string value);
    }
}
