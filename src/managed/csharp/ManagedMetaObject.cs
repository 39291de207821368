using System;
using System.Collections;
using System.Runtime.InteropServices;
using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>
    /// A tree of self-describing data, or one node of such a tree. Objects that come from one tree share it, and each
    /// keeps it alive.
    /// </summary>
    /// <remarks>
    /// A path's components are separated by dots. Each is an attribute name, an index such as "[3]", or a pair member,
    /// "(1)" or "(2)". The empty path is this node itself.
    /// The garbage collector does not see how large a tree is, so dispose of large ones.
    /// </remarks>
    public sealed class ManagedMetaObject : IDisposable
    {
        private const string StreamIdentifier = "200";

        private readonly NativeHandle m_unmanagedMetaObject;

        internal ManagedMetaObject(NativeHandle handle, string name = "")
        {
            m_unmanagedMetaObject = handle;
            Name = name;
        }

        /// <summary>The name under which a structure's enumerator found this node; otherwise empty.</summary>
        public string Name { get; }

        /// <summary>The number of a collection's elements or a structure's attributes; otherwise 0.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public int Length => Math.Max(ChildCount(), 0);

        /// <summary>Makes an empty structure.</summary>
        public static ManagedMetaObject Create()
        {
            NativeHandle tree;
            NativeMethods.ravelin_tree_create(out tree).Check();
            return new ManagedMetaObject(tree);
        }

        /// <summary>
        /// Reads the result of <see cref="ToFastMetaStream"/>. A text that does not begin with "200" is a class path
        /// instead: a mapping file, a backslash and a group, or a group of the configured file.
        /// </summary>
        /// <exception cref="ArgumentNullException"><paramref name="str"/> is null.</exception>
        /// <exception cref="ApplicationException">
        /// The text has 3 characters or fewer, whatever it holds, or its stream or class path cannot be read, or the
        /// stream passes a limit, such as copying more than 2^24 characters of names for references to attributes.
        /// </exception>
        /// <exception cref="SEHException">The stream or the mapping fails a native check.</exception>
        public static ManagedMetaObject Create(string str)
        {
            if (NotNull(str, nameof(str)).Length <= StreamIdentifier.Length)
                throw new ApplicationException("Can't Create ManagedMetaObject");

            NativeHandle tree;
            if (str.StartsWith(StreamIdentifier, StringComparison.Ordinal))
                NativeMethods.ravelin_tree_from_stream(str, out tree).Check();
            else
                NativeMethods.ravelin_tree_from_class_path(str, out tree).Check();
            if (tree.IsInvalid)
                throw new ApplicationException("Failed creating metaObject : " + str);
            return new ManagedMetaObject(tree);
        }

        /// <summary>Reads a fast meta-stream in its binary or its text form.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="buffer"/> is null.</exception>
        /// <exception cref="ApplicationException">The stream cannot be read.</exception>
        /// <exception cref="SEHException">The stream fails a native check.</exception>
        public static unsafe ManagedMetaObject Create(sbyte* buffer, int length)
        {
            if (buffer == null)
                throw new ArgumentNullException(nameof(buffer));
            NativeHandle tree;
            NativeMethods.ravelin_tree_from_buffer(buffer, length, out tree).Check();
            return new ManagedMetaObject(tree);
        }

        /// <summary>Makes another object for the tree of an <see cref="UnmanagedMetaObject"/>.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="value"/> is null.</exception>
        /// <exception cref="ObjectDisposedException"><paramref name="value"/> has been closed.</exception>
        public static ManagedMetaObject Create(NativeHandle value) => Create(value, "");

        /// <summary>Makes another object, with a name, for the tree of an <see cref="UnmanagedMetaObject"/>.</summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="ObjectDisposedException"><paramref name="value"/> has been closed.</exception>
        public static ManagedMetaObject Create(NativeHandle value, string attributeName)
        {
            NotNull(attributeName, nameof(attributeName));
            NativeHandle tree;
            NativeMethods.ravelin_tree_share(NotNull(value, nameof(value)), out tree).Check();
            return new ManagedMetaObject(tree, attributeName);
        }

        /// <summary>Whether this node is a structure or a collection, even an empty one.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool HasChildren() => ChildCount() >= 0;

        /// <summary>Gives the scalar at a path as text. A number's text has no fraction.</summary>
        /// <returns>False, with an empty text, when the path does not lead to a scalar.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="metaObjectPath"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool GetValue(string metaObjectPath, out string value)
        {
            NativeText text;
            bool found;
            NativeMethods.ravelin_tree_get_text(m_unmanagedMetaObject, Path(metaObjectPath), out text, out found).Check();
            value = text.ToString();
            return found;
        }

        /// <summary>Gives the scalar at a path as a number.</summary>
        /// <returns>False, with 0, when the path does not lead to a scalar.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="metaObjectPath"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The scalar is not a number.</exception>
        public bool GetValue(string metaObjectPath, out double value)
        {
            bool found;
            NativeMethods.ravelin_tree_get_number(m_unmanagedMetaObject, Path(metaObjectPath), out value, out found)
                .Check();
            return found;
        }

        /// <summary>Gives the scalar at a path as a 16-bit integer.</summary>
        /// <returns>False, with the value left as it was, when the path does not lead to a scalar.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="metaObjectPath"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The number is out of range or has a fraction.</exception>
        /// <exception cref="SEHException">The scalar is not a number.</exception>
        public unsafe bool GetValue(string metaObjectPath, out short value)
        {
            // Through a pointer, because C# would otherwise insist that the value be assigned on every path.
            fixed (short* result = &value)
            {
                double number;
                if (!GetValue(metaObjectPath, out number))
                    return false;
                if (number < short.MinValue || number > short.MaxValue)
                    throw new ApplicationException("Value out of Int16 range : " + metaObjectPath);
                if (number != Math.Floor(number))
                    throw new ApplicationException("Value not a whole number : " + metaObjectPath);
                *result = (short)number;
                return true;
            }
        }

        /// <summary>Gives this scalar as text.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool GetValue(out string value) => GetValue("", out value);

        /// <summary>Gives this scalar as a number.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="SEHException">The scalar is not a number.</exception>
        public bool GetValue(out double value) => GetValue("", out value);

        /// <summary>Gives this scalar as a 16-bit integer.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The number is out of range or has a fraction.</exception>
        /// <exception cref="SEHException">The scalar is not a number.</exception>
        public bool GetValue(out short value) => GetValue("", out value);

        /// <summary>Stores a text at a path, making what is missing on the way.</summary>
        /// <returns>False, with the tree unchanged, when the path does not fit it.</returns>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool SetValue(string metaObjectPath, string value)
        {
            bool stored;
            NativeMethods.ravelin_tree_set_text(
                m_unmanagedMetaObject, Path(metaObjectPath), NotNull(value, nameof(value)), out stored).Check();
            return stored;
        }

        /// <summary>Stores a number at a path, making what is missing on the way.</summary>
        /// <returns>False, with the tree unchanged, when the path does not fit it.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="metaObjectPath"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool SetValue(string metaObjectPath, double value)
        {
            bool stored;
            NativeMethods.ravelin_tree_set_number(m_unmanagedMetaObject, Path(metaObjectPath), value, out stored).Check();
            return stored;
        }

        /// <summary>Gives this scalar a text.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="value"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool SetValue(string value) => SetValue("", value);

        /// <summary>Gives this scalar a number.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public bool SetValue(double value) => SetValue("", value);

        /// <summary>
        /// Enumerates, as <see cref="ManagedMetaObject"/>, the attributes of the structure at a path in name order, or
        /// the elements of the collection there. An empty element is null. The tree may be changed meanwhile.
        /// </summary>
        /// <exception cref="ArgumentNullException"><paramref name="metaObjectPath"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">The path leads to neither.</exception>
        public IEnumerator GetEnumerator(string metaObjectPath)
        {
            NativeHandle cursor;
            bool isCollection;
            NativeMethods.ravelin_cursor_create(m_unmanagedMetaObject, Path(metaObjectPath), out cursor, out isCollection)
                .Check(prefix: "Path not found ");
            if (cursor.IsInvalid)
                throw new ApplicationException("Path not a Collection or Structure : " + metaObjectPath);
            if (isCollection)
                return new CollectionEnumerator(cursor);
            return new StructureEnumerator(cursor);
        }

        /// <summary>Enumerates the children of this node.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">This node is neither a structure nor a collection.</exception>
        public IEnumerator GetEnumerator() => GetEnumerator("");

        /// <summary>Writes the tree as a string that <see cref="Create(string)"/> reads.</summary>
        /// <exception cref="Exception">This object has been disposed of.</exception>
        /// <exception cref="ApplicationException">
        /// The tree is nested more than 1000 levels deep, or a structure in it has two names that are the same up to a
        /// NUL, where a reader would end them.
        /// </exception>
        public string ToFastMetaStream()
        {
            if (m_unmanagedMetaObject.IsClosed)
                throw new Exception("ManagedMetaObject has no underlying MetaObject");
            NativeText stream;
            NativeMethods.ravelin_tree_to_stream(m_unmanagedMetaObject, out stream).Check();
            return stream.ToString();
        }

        /// <summary>This object's own handle to its tree.</summary>
        /// <exception cref="ObjectDisposedException">This object has been disposed of.</exception>
        public NativeHandle UnmanagedMetaObject()
        {
            if (m_unmanagedMetaObject.IsClosed)
                throw new ObjectDisposedException(nameof(ManagedMetaObject));
            return m_unmanagedMetaObject;
        }

        /// <summary>Gives up this object's share of the tree now. A second call does nothing.</summary>
        public void __dtor() => m_unmanagedMetaObject.Dispose();

        /// <summary>The same as <see cref="__dtor"/>.</summary>
        public void Dispose() => __dtor();

        private static string Path(string metaObjectPath) => NotNull(metaObjectPath, nameof(metaObjectPath));

        private int ChildCount()
        {
            int count;
            NativeMethods.ravelin_tree_child_count(m_unmanagedMetaObject, out count).Check();
            return count;
        }
    }
}
